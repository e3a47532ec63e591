#include "app/QtPrompts.h"

#include <gtest/gtest.h>

namespace {

TEST(QtPromptsTest, ProgramFiltersBecomeQtFilters)
{
    const struct
    {
        const char* program;
        QStringList qt;
    } cases[] = {
        {"MDB Files(*.mdb)|*.mdb|", {QStringLiteral("MDB Files(*.mdb)")}},
        {"MDB Files|*.mdb|All Files|*.*", {QStringLiteral("MDB Files (*.mdb)"), QStringLiteral("All Files (*.*)")}},
        {"Pages|*.htm;*.html|", {QStringLiteral("Pages (*.htm *.html)")}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtPrompts::qtFilters(QString::fromUtf8(c.program)), c.qt) << c.program;
}

} // namespace
