// A node's text as a browser lays it out, on small saved pages: the text of
// one element, every table's at once, and within a budget.
#include "html/HtmlDocument.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Checks the laid-out text of elements in three ways. innerText of single elements is compared
// with expected lines, textContains, which answers for a whole page, is compared with innerText
// table by table, and innerText with a budget is compared with the call without one. Markup
// written in the tests comes through this helper, which expects a document, and saved pages reach
// it through load.
std::shared_ptr<HtmlDocument> parse(const QString& html)
{
    const HtmlParse parsed = HtmlDocument::parse(html);
    EXPECT_TRUE(parsed.document) << parsed.refusal.toStdString();
    return parsed.document;
}

// The data folder is a macro that must expand to a string literal, since it is joined to the "/"
// at compile time. The file is read as UTF-8 and handed to parse.
std::shared_ptr<HtmlDocument> load(const char* name)
{
    QFile file(QStringLiteral(VELMORA_HTML_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return parse(QString::fromUtf8(file.readAll()));
}

} // namespace

TEST(NodeText, TextIsLaidOutInLines)
{
    const auto doc = load("text.html");
    // In the expected texts a tab stands between the cells of a row and a line break between rows,
    // so "x\ty\tz\n1\t2" is a row of three cells above a row of two.
    const struct
    {
        const char* id;
        QString text;
    } rows[] = {
        {"collapse", QStringLiteral("a b c")},
        {"breaks", QStringLiteral("one\ntwo\nthree\nfour\nfive\n\nsix\n\nseven")},
        {"cells", QStringLiteral("x\ty\tz\n1\t2")},
        {"nbsp", QStringLiteral("作者：甲  回复日期：2011")},
        {"pre", QStringLiteral("  kept\n   as is\nafter")},
        {"hidden", QStringLiteral("shown too")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(doc->getElementById(QString::fromLatin1(row.id)).innerText(), row.text);
    }
    // The outer table of a page holds the text of the tables inside it.
    const auto elements = load("elements.html");
    EXPECT_EQ(elements->getElementById(QStringLiteral("t1")).innerText(),
              QStringLiteral("作者：甲\t回复日期：2011-05-01\n内"));
}

// Whether a table's text holds a mark is answered for the whole page at once;
// it must agree with the table's own laid-out text wherever the mark's two
// letters meet or are kept apart.
TEST(NodeText, OneLayoutAgreesWithEachTablesOwnText)
{
    // The mark counts only where its two letters end up side by side in one table's text. Inline
    // tags, comments and scripts between them leave no trace, while a space, a break, a block or a
    // cell border keeps them apart. Letters outside the table, or in the table next to it, must
    // not run together with its own.
    const struct
    {
        const char* name;
        const char* body;
    } cases[] = {
        {"plain", "<table><tr><td>作者：甲</td></tr></table>"},
        {"joined across inline markup", "<table><tr><td>作<b>者</b>：甲</td></tr></table>"},
        {"joined across a comment and a script", "<table><tr><td>作<!-- x --><script>1</script>者</td></tr></table>"},
        {"split by a space", "<table><tr><td>作 者</td></tr></table>"},
        {"split by a no-break space", "<table><tr><td>作&nbsp;者</td></tr></table>"},
        {"split by a line break", "<table><tr><td>作<br>者</td></tr></table>"},
        {"split by a block", "<table><tr><td>作<div>者</div></td></tr></table>"},
        {"split by a cell", "<table><tr><td>作</td><td>者</td></tr></table>"},
        {"kept apart in pre", "<pre><table><tr><td>作\n者</td></tr></table></pre>"},
        {"only in a hidden script", "<table><tr><td><script>'作者'</script>x</td></tr></table>"},
        {"half before the table", "作<table><tr><td>者</td></tr></table>"},
        {"nested: inner holds it", "<table><tr><td>外<table><tr><td>作者</td></tr></table></td></tr></table>"},
        {"nested: outer holds it beside the inner",
         "<table><tr><td>作者<table><tr><td>里</td></tr></table></td></tr></table>"},
        {"two tables in a row", "<table><tr><td>作</td></tr></table><table><tr><td>者</td></tr></table>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = parse(QStringLiteral("<html><body>") + QString::fromUtf8(c.body) +
                               QStringLiteral("</body></html>"));
        // The answer has one entry for each element of all(), in the same order, and an entry can
        // be true only for an element of the tag asked for.
        const QList<bool> found = doc->textContains(QStringLiteral("table"), QStringLiteral("作者"));
        // The loop below indexes the list by element position, so a wrong size has to stop the
        // test here.
        ASSERT_EQ(found.size(), doc->all().length());
        int tables = 0;
        for (int i = 0; i < doc->all().length(); ++i) {
            const HtmlElement element = doc->all().item(i);
            const bool isTable = element.tagName() == QLatin1String("TABLE");
            tables += isTable;
            // A td or div whose text holds the mark must still be false, because only tables were
            // asked about. For a table, its own innerText decides what is expected.
            EXPECT_EQ(found.at(i), isTable && element.innerText().contains(QStringLiteral("作者")))
                << i << " " << element.innerText().toStdString();
        }
        // Makes sure the case really produced a table; otherwise a list of nothing but false would
        // pass without comparing any text.
        EXPECT_GT(tables, 0);
    }
}

// The page holds two letters inside 200 nested tables, so it is the nesting and not the length of
// the mark that uses up a small budget.
TEST(NodeText, TextWithinABudgetIsNoneWhenItRunsOut)
{
    const auto doc = parse(QStringLiteral("<html><body>") +
                           QStringLiteral("<table><tr><td>").repeated(200) + QStringLiteral("作者") +
                           QStringLiteral("</td></tr></table>").repeated(200) +
                           QStringLiteral("</body></html>"));
    const HtmlElement outer = doc->getElementsByTagName(QStringLiteral("table")).item(0);
    qint64 plenty = 100000;
    EXPECT_EQ(outer.innerText(&plenty), outer.innerText());
    // The budget is passed by pointer and counted down, so the caller can see afterwards that
    // something was spent.
    EXPECT_LT(plenty, 100000);
    qint64 little = 50;
    // A budget that runs out gives no text at all instead of a shortened one, and the number left
    // behind is below zero.
    EXPECT_EQ(outer.innerText(&little), std::nullopt);
    EXPECT_LT(little, 0);
}
