// The document layer on small saved pages.
#include "TestStrings.h"
#include "html/HtmlDocument.h"
#include "store/Fault.h"

#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<HtmlDocument> load(const char* name)
{
    QFile file(QStringLiteral(VELMORA_HTML_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return HtmlDocument::parse(QString::fromUtf8(file.readAll()));
}

int faultOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const Fault& fault) {
        return fault.code();
    }
    return 0;
}

} // namespace

TEST(HtmlDocument, AllListsEveryElementInDocumentOrder)
{
    const auto doc = load("elements.html");
    QStringList tags;
    for (const HtmlElement& e : doc->all())
        tags.append(e.tagName());
    const QStringList expected = strings({"HTML", "HEAD", "TITLE", "SCRIPT", "BODY", "INPUT", "DIV",
                                  "TABLE", "TBODY", "TR", "TD", "A", "TD", "TR", "TD", "TABLE",
                                  "TBODY", "TR", "TD", "DIV", "P", "SPAN", "TEXTAREA"});
    EXPECT_EQ(tags, expected);
}

TEST(HtmlDocument, GetElementByIdFallsBackToTheNameAttribute)
{
    const auto doc = load("elements.html");
    EXPECT_EQ(doc->getElementById(QStringLiteral("idArticleslist")).value(),
              QStringLiteral("101,102,103,"));
    // An id wins over an earlier element that only carries the name.
    EXPECT_EQ(doc->getElementById(QStringLiteral("firstAuthor")).tagName(), QStringLiteral("SPAN"));
    EXPECT_EQ(doc->getElementById(QStringLiteral("ta")).value(), QStringLiteral("line one\nline two"));
    const HtmlElement missing = doc->getElementById(QStringLiteral("nothing"));
    EXPECT_TRUE(missing.isNull());
    EXPECT_EQ(faultOf([&] { missing.innerText(); }), 91);
    EXPECT_EQ(faultOf([&] { missing.value(); }), 91);
}

TEST(HtmlDocument, TagQueriesIgnoreCaseAndFailPastTheEnd)
{
    const auto doc = load("elements.html");
    const HtmlCollection tables = doc->getElementsByTagName(QStringLiteral("table"));
    ASSERT_EQ(tables.length(), 2);
    EXPECT_EQ(tables.item(1).id(), QStringLiteral("inner"));
    EXPECT_EQ(doc->getElementsByTagName(QStringLiteral("DIV")).length(), 2);
    EXPECT_EQ(doc->getElementsByTagName(QStringLiteral("h1")).length(), 0);
    EXPECT_EQ(faultOf([&] { doc->getElementsByTagName(QStringLiteral("h1")).item(0); }), 9);
    EXPECT_EQ(doc->getElementsByTagName(QStringLiteral("div")).item(1).className(),
              QStringLiteral("post ad"));
}

TEST(HtmlDocument, InnerTextLaysTextOutInLines)
{
    const auto doc = load("text.html");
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

TEST(HtmlDocument, InnerHtmlIsSerialisedAsABrowserDoes)
{
    const auto doc = load("text.html");
    EXPECT_EQ(doc->getElementById(QStringLiteral("html")).innerHTML(),
              QStringLiteral("<p class=\"c\" title=\"say &quot;hi&quot; &amp; go\">a &amp; b "
                             "&lt;c&gt;&nbsp;d</p><img src=\"loading.gif\" "
                             "original=\"http://img/1.jpg\"><br><!-- note --><script>if (a < b) "
                             "x();</script><custom-tag data-x=\"1\">t</custom-tag>"));
}

namespace {

// A page of divs nested depth deep (the html and body elements add two
// levels), with a marked element at the bottom.
QString nestedDivs(int depth)
{
    return QStringLiteral("<div>").repeated(depth - 1) +
           QStringLiteral("<div id=\"bottom\">深处&amp;</div>") + QStringLiteral("</div>").repeated(depth - 1);
}

} // namespace

TEST(HtmlDocument, DeepestAllowedPageIsReadWithLittleStack)
{
    const int divs = HtmlDocument::kMaximumDepth - 2;
    const QString html = nestedDivs(divs);
    int elements = 0;
    int byTag = 0;
    QString bottomText;
    QString outerHtml;
    QString outerText;
    // A small stack: every walk of the tree must do without recursion.
    QThread* thread = QThread::create([&] {
        const auto doc = HtmlDocument::parse(html);
        elements = doc->all().length();
        byTag = doc->getElementsByTagName(QStringLiteral("div")).length();
        bottomText = doc->getElementById(QStringLiteral("bottom")).innerText();
        const HtmlElement outer = doc->getElementsByTagName(QStringLiteral("div")).item(0);
        outerHtml = outer.innerHTML();
        outerText = outer.innerText();
    });
    thread->setStackSize(256 * 1024);
    thread->start();
    ASSERT_TRUE(thread->wait(QDeadlineTimer(120000)));
    delete thread;

    EXPECT_EQ(elements, divs + 3); // html, head, body
    EXPECT_EQ(byTag, divs);
    EXPECT_EQ(bottomText, QStringLiteral("深处&"));
    EXPECT_EQ(outerText, QStringLiteral("深处&"));
    EXPECT_EQ(outerHtml, QStringLiteral("<div>").repeated(divs - 2) +
                             QStringLiteral("<div id=\"bottom\">深处&amp;</div>") +
                             QStringLiteral("</div>").repeated(divs - 2));
}

TEST(HtmlDocument, PagesBeyondTheLimitsAreRefused)
{
    const struct
    {
        const char* name;
        QString html;
        QString said;
    } cases[] = {
        {"nested one level too deep", nestedDivs(HtmlDocument::kMaximumDepth - 1), QStringLiteral("嵌套")},
        {"tables nested far too deep",
         QStringLiteral("<table><tr><td>").repeated(100000) + QStringLiteral("</td></tr></table>").repeated(100000),
         QStringLiteral("嵌套")},
        {"too many elements", QStringLiteral("<br>").repeated(HtmlDocument::kMaximumElements + 1),
         QStringLiteral("元素超过")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            HtmlDocument::parse(c.html);
            ADD_FAILURE() << "parsed";
        } catch (const Fault& fault) {
            EXPECT_EQ(fault.code(), HtmlDocument::kTooComplex);
            EXPECT_TRUE(fault.description().contains(c.said)) << fault.description().toStdString();
        }
    }
}

// Whether a table's text holds a mark is answered for the whole page at once;
// it must agree with the table's own laid-out text wherever the mark's two
// letters meet or are kept apart.
TEST(HtmlDocument, TextContainsAgreesWithEachTablesOwnText)
{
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
        const auto doc = HtmlDocument::parse(QStringLiteral("<html><body>") + QString::fromUtf8(c.body) +
                                             QStringLiteral("</body></html>"));
        const QList<bool> found = doc->textContains(QStringLiteral("table"), QStringLiteral("作者"));
        ASSERT_EQ(found.size(), doc->all().length());
        int tables = 0;
        for (int i = 0; i < doc->all().length(); ++i) {
            const HtmlElement element = doc->all().item(i);
            const bool isTable = element.tagName() == QLatin1String("TABLE");
            tables += isTable;
            EXPECT_EQ(found.at(i), isTable && element.innerText().contains(QStringLiteral("作者")))
                << i << " " << element.innerText().toStdString();
        }
        EXPECT_GT(tables, 0);
    }
}

TEST(HtmlDocument, SubtreeEndIsJustPastTheLastDescendant)
{
    const auto doc = HtmlDocument::parse(QStringLiteral(
        "<html><body><div id='a'><p><span>x</span></p><i>y</i></div><div id='b'></div></body></html>"));
    QStringList tags;
    for (const HtmlElement& e : doc->all())
        tags.append(e.tagName());
    // HTML HEAD BODY DIV P SPAN I DIV
    const int a = int(tags.indexOf(QStringLiteral("DIV")));
    EXPECT_EQ(doc->subtreeEnd(a), a + 4);
    EXPECT_EQ(doc->all().item(doc->subtreeEnd(a)).id(), QStringLiteral("b"));
    EXPECT_EQ(doc->subtreeEnd(0), doc->all().length());
    EXPECT_EQ(doc->subtreeEnd(doc->all().length() - 1), doc->all().length());
}

TEST(HtmlDocument, TextWithinABudgetFailsWhenItRunsOut)
{
    const auto doc = HtmlDocument::parse(QStringLiteral("<html><body>") +
                                         QStringLiteral("<table><tr><td>").repeated(200) + QStringLiteral("作者") +
                                         QStringLiteral("</td></tr></table>").repeated(200) +
                                         QStringLiteral("</body></html>"));
    const HtmlElement outer = doc->getElementsByTagName(QStringLiteral("table")).item(0);
    qint64 plenty = 100000;
    EXPECT_EQ(outer.innerText(&plenty), outer.innerText());
    EXPECT_LT(plenty, 100000);
    qint64 little = 50;
    EXPECT_EQ(faultOf([&] { outer.innerText(&little); }), HtmlDocument::kTooComplex);
}
