/*
 * Runs SearchSnippet::around() over a table of texts and needles and compares both the snippet and
 * the part it marks. The marked part is cut out of the snippet by matchStart and matchLength, so
 * these offsets must count from the snippet's start, ellipsis included.
 */
#include "store/SearchSnippet.h"

#include <gtest/gtest.h>

namespace {

TEST(SearchSnippetTest, ShowsTheFoundTextWithWhatSurroundsItOnOneLine)
{
    // Longer than the 20 characters kept before a match and the 40 kept after it, so both ends are
    // cut.
    const QString before(30, u'前');
    const QString after(50, u'后');
    // In the case outside the basic plane 22 UTF-16 units precede the match: a, two for 𠀀, and 19
    // x. Going back 20 would land inside 𠀀, so the snippet keeps 21.
    const struct
    {
        const char* name;
        QString text;
        QString needle;
        QString snippet;
        QString match; // "" when the snippet marks nothing
    } cases[] = {
        {"short text", QStringLiteral("我们去了西湖"), QStringLiteral("西湖"),
         QStringLiteral("我们去了西湖"), QStringLiteral("西湖")},
        {"long text cut on both sides", before + QStringLiteral("西湖") + after,
         QStringLiteral("西湖"),
         QStringLiteral("…") + QString(20, u'前') + QStringLiteral("西湖") + QString(40, u'后') +
             QStringLiteral("…"),
         QStringLiteral("西湖")},
        {"line breaks and tabs become spaces", QStringLiteral("第一行\n\n第二\t行"),
         QStringLiteral("第二"), QStringLiteral("第一行 第二 行"), QStringLiteral("第二")},
        {"letter case ignored, the text's own kept", QStringLiteral("Hello World"),
         QStringLiteral("world"), QStringLiteral("Hello World"), QStringLiteral("World")},
        {"a letter outside the basic plane is not split",
         QStringLiteral("a𠀀") + QString(19, u'x') + QStringLiteral("西湖"), QStringLiteral("西湖"),
         QStringLiteral("…𠀀") + QString(19, u'x') + QStringLiteral("西湖"),
         QStringLiteral("西湖")},
        {"not found: the beginning", QStringLiteral("没有") + after, QStringLiteral("西湖"),
         QStringLiteral("没有") + QString(38, u'后') + QStringLiteral("…"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchSnippet snippet = SearchSnippet::around(c.text, c.needle);
        EXPECT_EQ(snippet.text, c.snippet);
        EXPECT_EQ(snippet.text.mid(snippet.matchStart, snippet.matchLength), c.match);
    }
}

} // namespace
