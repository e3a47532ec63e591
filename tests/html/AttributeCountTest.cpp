// The parser's work on a page's attributes, measured before it runs, and the
// pages refused for it.
#include "html/AttributeCount.h"
#include "html/HtmlDocument.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

QString attributes(int count)
{
    QString list;
    for (int i = 0; i < count; ++i)
        list += QStringLiteral(" a%1=1").arg(i);
    return list;
}

} // namespace

TEST(AttributeCount, TagsAreReadAsTheTokenizerReadsThem)
{
    const struct
    {
        const char* name;
        const char* markup;
        qsizetype most;
        qint64 cost;
    } cases[] = {
        {"text only", "no tags here, a < b and c > d", 0, 0},
        {"tags without attributes", "<p>x</p><br/>", 0, 0},
        {"plain attributes", "<img src=a.png alt='x' title=\"y\" hidden>", 4, 16},
        {"a quoted value holding > and spaces", "<a title=\"a > b c d\" href=x>y</a>", 2, 4},
        {"a name right after a quoted value", "<a x=\"1\"y='2'z>", 3, 9},
        {"self-closing marks between names", "<br a/b/c/>", 3, 9},
        {"an = that starts a name", "<p =x>", 1, 1},
        {"two tags", "<p a b>x</p><div c>y</div>", 2, 5},
        {"an end tag's attributes", "</p a b c>", 3, 9},
        // Where the tokenizer may not find tags, they are counted all the same.
        // "<b" opens a tag of x, y, "z)", "{}<" and "script".
        {"inside a script", "<script>if (a<b x y z) {}</script>", 5, 25},
        {"inside a comment", "<!-- <i a b> -->", 2, 4},
        {"a tag left open at the end", "<div a b c", 3, 9},
        // The div's quote never closes; the "<b" inside it is read as a tag
        // of its own all the same.
        {"a tag inside a quote left open", "<div a=\"x> <b c d e>", 3, 10},
        {"a tag inside a quoted value", "<a title=\"<b c d>\" e f>", 3, 13},
    };
    for (const auto& c : cases) {
        const AttributeCount::Measure measure =
            AttributeCount::measure(QString::fromUtf8(c.markup));
        EXPECT_EQ(measure.mostInOneTag, c.most) << c.name;
        EXPECT_EQ(measure.cost, c.cost) << c.name;
    }
}

// A tag of fifty thousand attributes would keep the parser busy for seconds
// (a hundred thousand, for minutes): such pages are refused at once, however
// their attributes are written; the forum's pages are read.
TEST(AttributeCount, PagesOfTooManyAttributesAreRefusedBeforeTheyAreParsed)
{
    const QString page = QStringLiteral("<html><body>%1</body></html>");
    const struct
    {
        const char* name;
        QString markup;
        bool refused;
    } cases[] = {
        {"one tag of fifty thousand attributes",
         page.arg(QStringLiteral("<div%1>x</div>").arg(attributes(50000))), true},
        {"the same behind a quoted >",
         page.arg(QStringLiteral("<div q=\">\"%1>x</div>").arg(attributes(50000))), true},
        {"the same in a script",
         page.arg(QStringLiteral("<svg><script><div%1></script></svg>").arg(attributes(50000))), true},
        // A quote the parser never sees as one (in a script, in a comment)
        // must not hide the tag after it.
        {"after a quote opened in a script",
         page.arg(QStringLiteral("<script><a x=\"</script><p%1>x</p>").arg(attributes(50000))), true},
        {"after a quote opened in a comment",
         page.arg(QStringLiteral("<!-- <a x=' --><p%1>x</p>").arg(attributes(50000))), true},
        {"behind quoted > after a quote opened in a script",
         page.arg(QStringLiteral("<script><a x=\"</script><p a0=\"x>\"%1>x</p>").arg(attributes(50000))),
         true},
        {"one tag just over the limit",
         page.arg(QStringLiteral("<div%1>x</div>").arg(attributes(HtmlDocument::kMaximumAttributes + 1))),
         true},
        {"many tags of many attributes",
         page.arg(QStringLiteral("<i%1></i>").arg(attributes(900)).repeated(25)), true},
        {"one tag at the limit",
         page.arg(QStringLiteral("<div%1>x</div>").arg(attributes(HtmlDocument::kMaximumAttributes))),
         false},
        {"a page of ordinary tags",
         page.arg(QStringLiteral("<p class=a id=b style=c><a href=x title=y>z</a></p>").repeated(20000)),
         false},
    };
    for (const auto& c : cases) {
        QElapsedTimer timer;
        timer.start();
        const HtmlParse parsed = HtmlDocument::parse(c.markup);
        EXPECT_EQ(parsed.document == nullptr, c.refused) << c.name;
        EXPECT_EQ(parsed.refusal.contains(QStringLiteral("属性")), c.refused)
            << c.name << ": " << parsed.refusal.toStdString();
        // Generously bounded: refused, it is not parsed at all.
        if (c.refused) {
            EXPECT_LT(timer.elapsed(), 5000) << c.name;
        }
    }
}
