/*
 * Checks the markup a stored post body becomes inside a book. A body passes through PostBody::safe
 * and then XhtmlBody::fromSafeHtml, so the expected strings show the effect of both steps
 * together. Results are compared exactly, and depthOf reads them with an XML parser to prove them
 * well-formed and to measure their nesting. Pictures go to a callback when the caller gives one
 * and become a text placeholder otherwise.
 */
#include "export/XhtmlBody.h"
#include "reader/PostBody.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

QString bodyOf(const QString& stored)
{
    return XhtmlBody::fromSafeHtml(PostBody::safe(stored));
}

// The depth of the deepest element, or -1 when the text is not well-formed.
int depthOf(const QString& xhtml)
{
    // XML needs a single root and a body may be bare text or several elements, so it is wrapped in
    // one. The wrapper counts: plain text has depth 1 and <p>乙</p> has depth 2.
    QXmlStreamReader xml(QStringLiteral("<div xmlns=\"http://www.w3.org/1999/xhtml\">") + xhtml +
                         QStringLiteral("</div>"));
    int depth = 0;
    int deepest = 0;
    // atEnd() also turns true on a parse error, so the loop ends on broken markup; hasError()
    // below then tells that from a complete read.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            deepest = std::max(deepest, ++depth);
        else if (xml.isEndElement())
            --depth;
    }
    return xml.hasError() ? -1 : deepest;
}

TEST(XhtmlBodyTest, BodiesBecomeValidWellFormedMarkup)
{
    // A block inside a span, a heading or a header cell loses its tags and leaves a <br/> where it
    // ended, so the text after it does not run on: 头<div>块</div>尾 in an h3 becomes 头块<br/>尾. The
    // same <center> standing on its own becomes a <div>.
    const struct
    {
        const char* name;
        QString stored;
        // Structure is repaired without losing text: loose text in a list gets an item, an item
        // outside a list becomes a <div>, and a caption that comes after the rows becomes a row in
        // a <tbody> of its own. A colspan of 2 is kept and quoted, while the rowspan that is no
        // number is dropped.
        QString xhtml;
    } cases[] = {
        {"void elements closed", QStringLiteral("一<br>二<hr>三<wbr>"),
         QStringLiteral("一<br/>二<hr/>三<wbr/>")},
        {"text escaped, references decoded", QStringLiteral("1 &lt; 2 &amp; 3 > 0 &nbsp;&#12288;"),
         QStringLiteral("1 &lt; 2 &amp; 3 &gt; 0 \u00A0\u3000")},
        {"old elements as their kin",
         QStringLiteral("<font color=red>红<center>中</center></font>"),
         QStringLiteral("<span>红中<br/></span>")},
        {"old blocks as divisions", QStringLiteral("<center>中</center><dl><dt>词<dd>义</dl>"),
         QStringLiteral("<div>中</div><div><div>词</div><div>义</div></div>")},
        {"text of a list in items", QStringLiteral("<ul>前<li>一<li>二</ul><li>孤"),
         QStringLiteral("<ul><li>前</li><li>一</li><li>二</li></ul><div>孤</div>")},
        {"blocks in a heading lose their tags", QStringLiteral("<h3>头<div>块</div>尾</h3>"),
         QStringLiteral("<h3>头块<br/>尾</h3>")},
        {"a web address encoded",
         QStringLiteral("<a href=\"http://www.tianya.cn/a b?x=<1>\" onclick=\"x()\">链</a>"),
         QStringLiteral("<a href=\"http://www.tianya.cn/a%20b?x=%3C1%3E\">链</a>")},
        {"an address that is no web address",
         QStringLiteral("<a href=\"javascript:alert(1)\">链</a>"), QStringLiteral("<a>链</a>")},
        {"table parts in order, header cells plain",
         QStringLiteral("<table><thead><tr><th><h2>头</h2><td colspan=2 rowspan=x>格"
                        "</table>"),
         QStringLiteral("<table><tbody><tr><th>头<br/></th><td colspan=\"2\">格</td></tr></tbody>"
                        "</table>")},
        {"a late caption as a row",
         QStringLiteral("<table><tr><td>格</td></tr><caption>迟</caption></table>"),
         QStringLiteral("<table><tbody><tr><td>格</td></tr></tbody><tbody><tr><td>迟</td></tr>"
                        "</tbody></table>")},
        {"a picture as its placeholder",
         QStringLiteral("<img src=\"http://static.tianya.cn/img/loading.gif\" "
                        "original=\"http://img3.laibafile.cn/p/m/1.jpg\" alt=\"山&amp;水\" "
                        "onerror=\"alert(1)\">"),
         QStringLiteral("<span class=\"picture\">[图片：山&amp;水]</span>")},
        {"what the sanitiser drops",
         QStringLiteral("<script>x()</script><style>p{}</style><svg><text>z</text></svg>"
                        "<iframe>框</iframe>留"),
         QStringLiteral("留")},
        {"a post's styles, kept ones or not, stay out of the book",
         QStringLiteral("<div style=\"color:red;transform:translate(0,calc(1px*-150))\">甲</div>"
                        "<p style=\"font-size:14px;margin-top:-99px\">乙</p>"),
         QStringLiteral("<div>甲</div><p>乙</p>")},
        {"controls XML cannot hold", QStringLiteral("甲\u0001乙\u000B丙\u0085丁\uFFFF"),
         QStringLiteral("甲\uFFFD乙\uFFFD丙\uFFFD丁\uFFFD")},
    };
    for (const auto& c : cases) {
        const QString xhtml = bodyOf(c.stored);
        EXPECT_EQ(xhtml, c.xhtml) << c.name;
        // Guards the table itself: an expected string that is not well-formed would pass the
        // comparison above.
        EXPECT_GT(depthOf(xhtml), -1) << c.name;
    }
}

TEST(XhtmlBodyTest, PicturesAreHandedTheirRealAddress)
{
    const struct
    {
        const char* name;
        QString stored;
        QString address;
    } cases[] = {
        {"original beside a placeholder",
         QStringLiteral("<img src=\"http://static.tianya.cn/img/loading.gif\" "
                        "original=\"http://img3.laibafile.cn/p/m/1.jpg\">"),
         QStringLiteral("http://img3.laibafile.cn/p/m/1.jpg")},
        {"no original", QStringLiteral("<img src=\"http://img3.laibafile.cn/p/m/2.jpg\">"),
         QStringLiteral("http://img3.laibafile.cn/p/m/2.jpg")},
        {"an original that is no web address",
         QStringLiteral(
             "<img src=\"http://img3.laibafile.cn/p/m/3.jpg\" original=\"file:///etc/passwd\">"),
         QStringLiteral("http://img3.laibafile.cn/p/m/3.jpg")},
    };
    for (const auto& c : cases) {
        QStringList seen;
        // What the callback returns goes into the body as markup, not escaped, so a callback has
        // to return well-formed XHTML.
        const QString xhtml =
            XhtmlBody::fromSafeHtml(PostBody::safe(c.stored), [&seen](const EpubPicture& picture) {
                seen.append(picture.address);
                return QStringLiteral("<span>P</span>");
            });
        // Comparing the whole list also shows that the callback ran exactly once for the picture.
        EXPECT_EQ(seen, QStringList{c.address}) << c.name;
        EXPECT_EQ(xhtml, QStringLiteral("<span>P</span>")) << c.name;
    }
}

TEST(XhtmlBodyTest, DeepMarkupKeepsItsTextAtABoundedDepth)
{
    // 800 elements inside one another, none of them closed, with the text in the innermost.
    QString stored;
    for (int i = 0; i < 400; ++i)
        stored += QStringLiteral("<span><div>");
    stored += QStringLiteral("底");
    const QString xhtml = bodyOf(stored);
    const int depth = depthOf(xhtml);
    // The lower bound shows that nesting is limited, not flattened, and it also fails on the -1 of
    // broken markup. The upper bound includes the wrapper depthOf adds.
    EXPECT_GT(depth, 10);
    EXPECT_LE(depth, 70);
    // Elements beyond the limit may go, but the text inside them has to stay.
    EXPECT_TRUE(xhtml.contains(QStringLiteral("底")));
}

} // namespace
