// The quick count of a page's nesting, which decides whether a page is far
// too deep to be parsed: sloppy markup of real pages must not count deep.
#include "html/MarkupNesting.h"

#include <gtest/gtest.h>

// Checks two passes over raw markup that work without building a tree. MarkupNesting::measure
// counts start tags and the greatest depth, closing elements that sloppy markup leaves open much
// as a parser would, and gives up once a limit is passed. MarkupNesting::flattened rewrites markup
// so that no element stands deeper than kBrowserDepth, keeping the text. Both are driven by tables
// of small generated pages.
TEST(MarkupNesting, CountsAsParsersCloseElements)
{
    // A new p closes the open p together with the font inside it, so 6000 repeats stay at div, p,
    // font: depth 3, with 1 + 12000 start tags. In the last case the 200 open elements inside the
    // div make depth 201, its end tag closes them all, and the second div brings the tags to 202.
    const struct
    {
        const char* name;
        QString html;
        int depth;
        qsizetype startTags;
    } cases[] = {
        {"nested and closed", QStringLiteral("<div><div><span>x</span></div></div>"), 3, 3},
        {"paragraphs never closed",
         QStringLiteral("<div>") + QStringLiteral("<p><font color=red>line").repeated(6000) + QStringLiteral("</div>"),
         3, 12001},
        {"list items never closed", QStringLiteral("<ul>") + QStringLiteral("<li><b>item").repeated(6000), 3, 12001},
        {"cells never closed", QStringLiteral("<table><tr>") + QStringLiteral("<td><font>x").repeated(6000), 4, 12002},
        {"rows never closed", QStringLiteral("<table>") + QStringLiteral("<tr><td>x").repeated(6000), 3, 12001},
        {"tables in cells stay nested", QStringLiteral("<table><tr><td>").repeated(3), 9, 9},
        {"markup inside a script", QStringLiteral("<script>") + QStringLiteral("<div>").repeated(100) +
                                        QStringLiteral("</script><p>"), 1, 2},
        {"markup inside a comment", QStringLiteral("<!--") + QStringLiteral("<div>").repeated(100) +
                                         QStringLiteral("--><p>"), 1, 1},
        {"end tags without start tags", QStringLiteral("</div>").repeated(1000) + QStringLiteral("<DIV>"), 1, 1},
        {"void elements", QStringLiteral("<br><img src=x><input>").repeated(100), 0, 300},
        {"an end tag closes what was opened after its start tag",
         QStringLiteral("<div>") + QStringLiteral("<span><b>").repeated(100) + QStringLiteral("</div><div>"), 201, 202},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The unclosed cases with two tags per repeat open 12000 elements, more than this limit,
        // so a count that never closed them would be cut off at 10001 and fail.
        const MarkupNesting::Measure measure = MarkupNesting::measure(c.html, 10000);
        EXPECT_EQ(measure.depth, c.depth);
        EXPECT_EQ(measure.startTags, c.startTags);
    }
}

// The depth given is then one more than the limit, not the real depth: 100000 open divs are
// reported as 10001, which is enough to see that the limit was passed.
TEST(MarkupNesting, StopsCountingAboveTheLimit)
{
    const QString html = QStringLiteral("<div>").repeated(100000);
    EXPECT_EQ(MarkupNesting::measure(html, 10000).depth, 10001);
}

// Markup deeper than a browser's tree loses the tags below that depth, with
// their end tags; its text and everything above stay as written.
TEST(MarkupNesting, FlattenedMarkupStopsAtTheBrowsersDepth)
{
    const int depth = MarkupNesting::kBrowserDepth;
    const auto nested = [](int levels, const QString& inner) {
        return QStringLiteral("<div class=a>").repeated(levels) + inner +
               QStringLiteral("</div>").repeated(levels);
    };
    // In the second case the 100 surplus divs and the b lose both their start and end tags, while
    // the text of both stays in order. In the fourth, end tags must still be matched to the right
    // levels after the deep part, or the p that follows would be dropped or a div left open.
    const struct
    {
        const char* name;
        QString html;
        QString flattened;
    } cases[] = {
        {"at the depth", nested(depth, QStringLiteral("底")), nested(depth, QStringLiteral("底"))},
        {"past the depth", nested(depth + 100, QStringLiteral("底<b>粗</b>")),
         nested(depth, QStringLiteral("底粗"))},
        {"void elements add no depth",
         nested(depth, QStringLiteral("<br><img src=x>").repeated(3) + QStringLiteral("底")),
         nested(depth, QStringLiteral("<br><img src=x>").repeated(3) + QStringLiteral("底"))},
        {"text after the deep part", nested(depth + 1, QString()) + QStringLiteral("<p>后</p>"),
         nested(depth, QString()) + QStringLiteral("<p>后</p>")},
        {"stray end tags and text that only looks like a tag",
         QStringLiteral("</div></div>a < b <3 <<b>x</b>"),
         QStringLiteral("</div></div>a < b <3 <<b>x</b>")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkupNesting::flattened(c.html), c.flattened) << c.name;
}
