// The name of a category as typed into the input box.
#include "maintenance/CategoryName.h"

#include <gtest/gtest.h>

namespace {

TEST(CategoryNameTest, OnlySpacesAroundTheNameAreDropped)
{
    const struct
    {
        const char* name;
        QString typed;
        QString kept;
    } rows[] = {
        {"plain", QStringLiteral("收藏"), QStringLiteral("收藏")},
        {"spaces around", QStringLiteral("  two  "), QStringLiteral("two")},
        {"spaces inside stay", QStringLiteral(" 天涯 杂谈 "), QStringLiteral("天涯 杂谈")},
        {"tab stays", QStringLiteral("\tname "), QStringLiteral("\tname")},
        {"ideographic space stays", QStringLiteral("\u3000名字\u3000 "), QStringLiteral("\u3000名字\u3000")},
        {"only spaces", QStringLiteral("   "), QString()},
        {"nothing typed", QString(), QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CategoryName::fromInput(row.typed), row.kept);
    }
}

} // namespace
