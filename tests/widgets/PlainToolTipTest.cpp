// A text made a tool tip shows, as Qt renders tips, exactly its characters.
#include "support/ShownAsText.h"

#include "widgets/PlainToolTip.h"

#include <gtest/gtest.h>

namespace {

TEST(PlainToolTipTest, ShowsTheTextAsWritten)
{
    const char* const texts[] = {
        "<img src=/dev/zero>",
        "<img src=\"file:///dev/zero\">",
        "<b>x</b>",
        "&lt;img src=/dev/zero&gt;",
        "<p style=\"background-image:url(/dev/zero)\">背景</p>",
        "a & b",          // escaped without markup around, it would show "&amp;"
        "甲  乙\n第二行", // spaces and line breaks kept
        "<!doctype html><html>",
        "plain",
    };
    for (const char* text : texts) {
        const QString written = QString::fromUtf8(text);
        const QString tip = plainToolTip(written);
        EXPECT_EQ(shownTipText(tip).toStdString(), written.toStdString());
        // Shown as markup, so long lines wrap.
        EXPECT_TRUE(Qt::mightBeRichText(tip)) << text;
    }
    EXPECT_EQ(plainToolTip(QString()), QString());
}

TEST(PlainToolTipTest, AVeryLongTextIsCutWhole)
{
    const QString tree = QStringLiteral("\U0001F333"); // two UTF-16 units
    const struct
    {
        const char* name;
        QString text;
    } cases[] = {
        {"letters", QStringLiteral("<b>长</b>").repeated(20000)},
        {"a pair of units at the cut", QStringLiteral("x") + tree.repeated(5000)},
        {"a pair of units just after the cut", tree.repeated(5000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = shownTipText(plainToolTip(c.text));
        ASSERT_TRUE(shown.endsWith(QStringLiteral("…")));
        const QString kept = shown.chopped(1);
        EXPECT_TRUE(c.text.startsWith(kept));
        EXPECT_LT(kept.size(), 2000);
        EXPECT_GT(kept.size(), 500);
        EXPECT_FALSE(kept.back().isHighSurrogate());
    }
}

} // namespace
