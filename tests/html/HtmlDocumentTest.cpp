// The document queries on small saved pages, and the pages refused.
#include "TestStrings.h"
#include "SavedPage.h"
#include "html/HtmlDocument.h"

#include <QFile>
#include <QLocale>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Checks the queries a parsed page answers and the limits beyond which a page is refused. Pages
// come from loadSavedPage or from markup passed through this helper, which expects
// HtmlDocument::parse to give a document and an empty refusal, and prints the refusal if there is
// one. The tests then look elements up by id, name, tag or position in all(), and read their text,
// markup and classes. A lookup that finds nothing gives a null element whose readings are empty.
// The refusal test calls HtmlDocument::parse itself, since it expects no document.
std::shared_ptr<HtmlDocument> parse(const QString& html)
{
    const HtmlParse parsed = HtmlDocument::parse(html);
    EXPECT_TRUE(parsed.document) << parsed.refusal.toStdString();
    EXPECT_TRUE(parsed.refusal.isEmpty());
    return parsed.document;
}

} // namespace

TEST(HtmlDocument, AllListsEveryElementInDocumentOrder)
{
    const auto doc = loadSavedPage("elements.html");
    QStringList tags;
    for (const HtmlElement& e : doc->all())
        tags.append(e.tagName());
    // An element comes before whatever it contains: the outer TABLE stands at index 7 and the
    // inner one at 15. Whole lists are compared, so an element missing, added or out of place
    // fails.
    const QStringList expected = strings({"HTML", "HEAD", "TITLE", "SCRIPT", "BODY", "INPUT", "DIV",
                                  "TABLE", "TBODY", "TR", "TD", "A", "TD", "TR", "TD", "TABLE",
                                  "TBODY", "TR", "TD", "DIV", "P", "SPAN", "TEXTAREA"});
    EXPECT_EQ(tags, expected);
}

// The id is looked for across the whole page before the name attribute is considered, so an
// earlier element with a matching name cannot hide a later one with the id. An empty id matches
// nothing.
TEST(HtmlDocument, GetElementByIdFallsBackToTheNameAttribute)
{
    const auto doc = loadSavedPage("elements.html");
    EXPECT_EQ(doc->getElementById(QStringLiteral("idArticleslist")).value(),
              QStringLiteral("101,102,103,"));
    // An id wins over an earlier element that only carries the name.
    EXPECT_EQ(doc->getElementById(QStringLiteral("firstAuthor")).tagName(), QStringLiteral("SPAN"));
    EXPECT_EQ(doc->getElementById(QStringLiteral("ta")).value(), QStringLiteral("line one\nline two"));
    EXPECT_TRUE(doc->getElementById(QStringLiteral("nothing")).isNull());
    EXPECT_TRUE(doc->getElementById(QString()).isNull());
}

// The page readers take an element the page lacks for an empty part of the
// page.
TEST(HtmlDocument, AnElementThePageLacksReadsAsEmpty)
{
    const auto doc = loadSavedPage("elements.html");
    const HtmlElement missing = doc->getElementById(QStringLiteral("nothing"));
    ASSERT_TRUE(missing.isNull());
    EXPECT_EQ(missing.tagName(), QString());
    EXPECT_EQ(missing.className(), QString());
    EXPECT_EQ(missing.id(), QString());
    EXPECT_EQ(missing.value(), QString());
    EXPECT_EQ(missing.attribute(QStringLiteral("class")), QString());
    EXPECT_EQ(missing.innerText(), QString());
    EXPECT_EQ(missing.innerHTML(), QString());
    // Even with nothing left to spend, a missing element gives an empty text and not std::nullopt,
    // which stands for a budget that ran out. A caller can thus tell the two apart.
    qint64 budget = 0;
    EXPECT_EQ(missing.innerText(&budget), std::optional<QString>(QString()));
    EXPECT_FALSE(missing == doc->all().item(0));
}

// As selectors compare them: names separated by white space, exactly.
TEST(HtmlDocument, AnElementHasTheClassesItsClassAttributeLists)
{
    const struct
    {
        const char* classes; // nullptr: no class attribute
        const char* name;
        bool has;
    } cases[] = {
        {"atl-item", "atl-item", true},         {"atl-item host-item", "host-item", true},
        {" \t\natl-item\f ", "atl-item", true}, {"atl-item-ad", "atl-item", false},
        {"ad-atl-item", "atl-item", false},     {"Atl-Item", "atl-item", false},
        {"atl-items", "atl-item", false},       {"", "atl-item", false},
        {nullptr, "atl-item", false},           {"atl-item", "", false},
    };
    for (const auto& c : cases) {
        // A null entry leaves the attribute out, while "" writes an empty one. Neither gives the
        // element a class.
        const QString html =
            c.classes ? QStringLiteral("<div class=\"%1\"></div>").arg(QString::fromUtf8(c.classes))
                      : QStringLiteral("<div></div>");
        const auto doc = parse(html);
        const HtmlElement div = doc->getElementsByTagName(QStringLiteral("div")).item(0);
        EXPECT_EQ(div.hasClass(QLatin1String(c.name)), c.has)
            << (c.classes ? c.classes : "none") << " / " << c.name;
    }
    // A default-constructed element belongs to no page and must still answer.
    EXPECT_FALSE(HtmlElement().hasClass(QLatin1String("atl-item")));
}

TEST(HtmlDocument, TagQueriesIgnoreCaseAndGiveNothingPastTheEnd)
{
    const auto doc = loadSavedPage("elements.html");
    const HtmlCollection tables = doc->getElementsByTagName(QStringLiteral("table"));
    ASSERT_EQ(tables.length(), 2);
    EXPECT_EQ(tables.item(1).id(), QStringLiteral("inner"));
    EXPECT_EQ(doc->getElementsByTagName(QStringLiteral("DIV")).length(), 2);
    EXPECT_EQ(doc->getElementsByTagName(QStringLiteral("h1")).length(), 0);
    EXPECT_TRUE(doc->getElementsByTagName(QStringLiteral("h1")).item(0).isNull());
    // The collection has length 2, so 2 is the first index past its end and -1 lies before its
    // start. Both give a null element, and so does index 0 of an empty collection.
    EXPECT_TRUE(tables.item(2).isNull());
    EXPECT_TRUE(tables.item(-1).isNull());
    // The name "*" matches elements of any tag, so it must count as many as all() does.
    EXPECT_EQ(doc->getElementsByTagName(QStringLiteral("*")).length(), doc->all().length());
    EXPECT_EQ(doc->getElementsByTagName(QStringLiteral("div")).item(1).className(),
              QStringLiteral("post ad"));
}

namespace {

// A page of divs nested depth deep (the html and body elements add two
// levels), with a marked element at the bottom.
QString nestedDivs(int depth)
{
    // The marked div is itself one of the levels, hence the depth - 1 around it: nestedDivs(3)
    // writes two plain divs with the marked one inside them.
    return QStringLiteral("<div>").repeated(depth - 1) +
           QStringLiteral("<div id=\"bottom\">深处&amp;</div>") + QStringLiteral("</div>").repeated(depth - 1);
}

} // namespace

TEST(HtmlDocument, DeepestAllowedPageIsReadWithLittleStack)
{
    // The html and body elements take up the other two levels, so the marked div stands exactly at
    // the limit.
    const int divs = HtmlDocument::kMaximumDepth - 2;
    const QString html = nestedDivs(divs);
    // The thread writes its results into these variables, and they are read only after wait() has
    // returned, so they need no lock.
    int elements = 0;
    int byTag = 0;
    QString bottomText;
    QString outerHtml;
    QString outerText;
    // A small stack: every walk of the tree must do without recursion.
    QThread* thread = QThread::create([&] {
        const auto doc = parse(html);
        elements = doc->all().length();
        byTag = doc->getElementsByTagName(QStringLiteral("div")).length();
        bottomText = doc->getElementById(QStringLiteral("bottom")).innerText();
        const HtmlElement outer = doc->getElementsByTagName(QStringLiteral("div")).item(0);
        outerHtml = outer.innerHTML();
        outerText = outer.innerText();
    });
    // The stack size takes effect when the thread starts, so it has to be set before start().
    thread->setStackSize(256 * 1024);
    thread->start();
    // Waits at most two minutes. The delete comes after a successful wait because destroying a
    // QThread that is still running ends the program.
    ASSERT_TRUE(thread->wait(QDeadlineTimer(120000)));
    delete thread;

    // The parser supplies these three elements, though the markup holds nothing but divs.
    EXPECT_EQ(elements, divs + 3); // html, head, body
    EXPECT_EQ(byTag, divs);
    EXPECT_EQ(bottomText, QStringLiteral("深处&"));
    EXPECT_EQ(outerText, QStringLiteral("深处&"));
    // One of the divs is the outer element itself, whose own tags innerHTML leaves out, and one is
    // the marked div, so divs - 2 plain ones remain. The ampersand is escaped again here, while
    // innerText gives it as a plain character.
    EXPECT_EQ(outerHtml, QStringLiteral("<div>").repeated(divs - 2) +
                             QStringLiteral("<div id=\"bottom\">深处&amp;</div>") +
                             QStringLiteral("</div>").repeated(divs - 2));
}

TEST(HtmlDocument, PagesBeyondTheLimitsAreRefused)
{
    // The limits are written as the user's locale writes numbers.
    const QString kTooDeep = QStringLiteral("网页的元素嵌套超过 %1 层，不是正常的帖子页面")
                                 .arg(QLocale().toString(5000));
    const QString kTooMany = QStringLiteral("网页的元素超过 %1 个，不是正常的帖子页面")
                                 .arg(QLocale().toString(1000000));
    // The sizes sit right at the limits. kMaximumDepth - 1 divs with html and body make one level
    // too many. kMaximumElements - 2 breaks with html, head and body make one element too many,
    // though the markup itself has fewer tags than the limit. With kMaximumElements - 3 breaks the
    // page holds exactly the limit and is read.
    const struct
    {
        const char* name;
        QString html;
        QString said;
    } cases[] = {
        {"nested one level too deep", nestedDivs(HtmlDocument::kMaximumDepth - 1), kTooDeep},
        {"tables nested far too deep",
         QStringLiteral("<table><tr><td>").repeated(100000) + QStringLiteral("</td></tr></table>").repeated(100000),
         kTooDeep},
        {"too many elements, told by the tree",
         QStringLiteral("<br>").repeated(HtmlDocument::kMaximumElements - 2), kTooMany},
        {"too many elements, told before the parse",
         QStringLiteral("<br>").repeated(HtmlDocument::kMaximumElements + 1), kTooMany},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HtmlParse parsed = HtmlDocument::parse(c.html);
        EXPECT_EQ(parsed.document, nullptr);
        EXPECT_EQ(parsed.refusal, c.said);
    }
    // The largest page allowed is read (the deepest, below).
    EXPECT_TRUE(parse(QStringLiteral("<br>").repeated(HtmlDocument::kMaximumElements - 3)));
}

TEST(HtmlDocument, SubtreeEndIsJustPastTheLastDescendant)
{
    const auto doc = parse(QStringLiteral(
        "<html><body><div id='a'><p><span>x</span></p><i>y</i></div><div id='b'></div></body></html>"));
    QStringList tags;
    for (const HtmlElement& e : doc->all())
        tags.append(e.tagName());
    // HTML HEAD BODY DIV P SPAN I DIV
    const int a = int(tags.indexOf(QStringLiteral("DIV")));
    EXPECT_EQ(doc->subtreeEnd(a), a + 4);
    EXPECT_EQ(doc->all().item(doc->subtreeEnd(a)).id(), QStringLiteral("b"));
    // For the root, as for the last element, the end equals the length of all(), which is no valid
    // index. A loop over a subtree must therefore stop before the end.
    EXPECT_EQ(doc->subtreeEnd(0), doc->all().length());
    EXPECT_EQ(doc->subtreeEnd(doc->all().length() - 1), doc->all().length());
}
