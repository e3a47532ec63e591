// Stored post bodies on their way into a page: harmless ones stay exactly as
// stored, hostile markup goes, and what stays is closed inside the post.
#include "reader/PostBody.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

// One body and the exact text safe() must give for it; the name labels a failure.
struct Case
{
    const char* name;
    QString body;
    QString shown;
};

// Bodies as the forum serves them: ideographic spaces, line breaks, fonts,
// pictures with the real address in "original", tables, links.
const QList<QString> kHarmless = {
    QStringLiteral("　　楼主好文，顶一个！<br>　　再顶<br>"),
    QStringLiteral("<font color=red size=3>红字</font><br/><b>粗</b><i>斜</i><u>线</u>"),
    QStringLiteral("<p>one<p>two<p align='center'>three"),
    QStringLiteral("<table border=1 cellpadding=2><tr><td>甲<td>乙</tr><tr><td colspan=2>丙</td>"
                   "</tr></table>"),
    QStringLiteral("<a href=\"http://www.tianya.cn/publicforum/content/free/1/5.shtml\" "
                   "title='原帖'>原帖</a>"),
    QStringLiteral("<div style=\"color:#090;font-size:14px\">绿</div><ul><li>一<li>二</ul>"),
    QStringLiteral("1 < 2 &amp; 3 > 2 &nbsp;&lt;script&gt; 是文字"),
    QStringLiteral("<span class=\"quote\">引用</span><blockquote>旧话</blockquote><hr>"),
    QString(),
};

// The result must equal the stored text, so a body with nothing to drop may not be written anew in
// a tidier form: single quotes, bare attribute values, the lone less-than sign and the p, td and
// li elements left open all stay. Compare the unclosed table among the hostile bodies, which comes
// back with a tbody, end tags and a quoted colour.
TEST(PostBody, HarmlessBodiesStayExactlyAsStored)
{
    for (const QString& body : kHarmless) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_EQ(PostBody::safe(body), body);
    }
}

// Markup goes in three ways. Script, style, button, select, textarea, svg and math vanish with
// their contents; form and unknown elements vanish but leave their text; links, pictures and
// ordinary elements stay and lose only the attributes that are refused. A link without its href
// therefore still shows its words. The exact comparison also pins how a changed body is written:
// names in lower case, values in double quotes, elements closed.
TEST(PostBody, HostileMarkupIsDropped)
{
    // Addresses are judged after decoding: a character reference, a tab within the scheme or a
    // line break before it still leaves a javascript: link, so its href goes. A style attribute is
    // kept or dropped whole, and a negative margin or a transform is enough to drop it, since
    // either can move a post's content over the rest of the page. End tags that match nothing are
    // discarded, as they would otherwise close the blocks the page puts around the post. The tag
    // with the unclosed quote never ends, so nothing of it is shown.
    const QList<Case> cases = {
        {"script", QStringLiteral("a<script>new Image().src='http://127.0.0.1:1/x'</script>b"),
         QStringLiteral("ab")},
        {"script in capitals", QStringLiteral("<SCRIPT SRC=http://x/y.js></SCRIPT>ok"),
         QStringLiteral("ok")},
        {"on-error picture", QStringLiteral("<img src=x onerror=\"alert(1)\">"),
         QStringLiteral("<img>")},
        {"handler on a kept element", QStringLiteral("<b onmouseover='go()' ONCLICK=go()>b</b>"),
         QStringLiteral("<b>b</b>")},
        {"frame of a local file", QStringLiteral("<iframe src=\"file:///etc/passwd\"></iframe>t"),
         QStringLiteral("t")},
        {"frames, objects, embeds",
         QStringLiteral("<frameset><frame src=a></frameset><object data=x><param name=a>"
                        "</object><embed src=y>z"),
         QStringLiteral("z")},
        {"read-mark link of the post's own",
         QStringLiteral("<a href=\"zorv://Showstyle|2147483647|1||True|False/\">点</a>"),
         QStringLiteral("<a>点</a>")},
        {"script link", QStringLiteral("<a href=\"javascript:showstyle('5');\">已读</a>"),
         QStringLiteral("<a>已读</a>")},
        {"script link hidden by references and tabs",
         QStringLiteral("<a href=\"jav&#x61;script:x()\">1</a><a href=\"java\tscript:x()\">2</a>"
                        "<a href=\" &#10;javascript:x()\">3</a>"),
         QStringLiteral("<a>1</a><a>2</a><a>3</a>")},
        {"form and its controls",
         QStringLiteral("<form action=\"zorv://Showstyle|9|1||True|False/\">名<input name=a>"
                        "<button>b</button><select><option>o</select><textarea>t</textarea>"
                        "</form>"),
         QStringLiteral("名")},
        {"meta refresh", QStringLiteral("<meta http-equiv=refresh content=\"0;url=http://x/\">hi"),
         QStringLiteral("hi")},
        {"base, link and style block",
         QStringLiteral("<base href=http://x/><link rel=stylesheet href=http://x/a.css>"
                        "<style>body{display:none}</style>text"),
         QStringLiteral("text")},
        {"style that fetches or covers the page",
         QStringLiteral("<div style=\"background:url(http://x/b.gif)\">a</div>"
                        "<div style=\"position:fixed;top:0\">b</div>"
                        "<div style=\"color:red\">c</div>"
                        "<div style=\"margin-top: -60px\">d</div>"
                        "<div style=\"transform:translateY(-9em)\">e</div>"
                        "<div style=\"text-indent:2em;font-size:14px\">f</div>"),
         QStringLiteral("<div>a</div><div>b</div><div style=\"color:red\">c</div><div>d</div>"
                        "<div>e</div><div style=\"text-indent:2em;font-size:14px\">f</div>")},
        {"local, relative and data addresses",
         QStringLiteral("<img src=\"file:///etc/passwd\"><img src=\"/images/a.gif\">"
                        "<img src=\"//host/a.gif\"><img src=\"data:image/png;base64,AA\">"
                        "<a href=\"#top\">t</a>"),
         QStringLiteral("<img><img><img><img><a>t</a>")},
        {"ids, names and targets that would pass for the page's own",
         QStringLiteral("<div id=\"s5\"><a name=\"u\" target=\"_blank\" "
                        "href=\"http://x/\">x</a></div>"),
         QStringLiteral("<div><a href=\"http://x/\">x</a></div>")},
        {"pictures and formulas in their own markup",
         QStringLiteral("<svg><script>alert(1)</script><a xlink:href=\"javascript:x\">s</a>"
                        "</svg><math><mi>x</mi></math>m"),
         QStringLiteral("m")},
        {"unknown tags keep their text",
         QStringLiteral("<o:p>一</o:p><article>二</article><blink>三</blink>"),
         QStringLiteral("一二三")},
        {"comments", QStringLiteral("a<!-- <script>x</script> -->b"), QStringLiteral("ab")},
        {"unclosed comment swallows nothing of the page", QStringLiteral("a<!-- b"),
         QStringLiteral("a")},
        {"end tags cannot close the page's blocks", QStringLiteral("</div></div></div><b>b"),
         QStringLiteral("<b>b</b>")},
        {"unclosed elements close inside the post",
         QStringLiteral("<table><tr><td><font color=red>x"),
         QStringLiteral("<table><tbody><tr><td><font color=\"red\">x</font></td></tr></tbody>"
                        "</table>")},
        {"unclosed quote", QStringLiteral("<img alt=\"x>y"), QString()},
        {"quotes and no-break spaces in values are written back escaped",
         QStringLiteral("<img alt='a\"b&nbsp;c' onload=x>"),
         QStringLiteral("<img alt=\"a&quot;b&nbsp;c\">")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PostBody::safe(c.body), c.shown);
    }
}

// Builds depth copies of open, then inner, then depth copies of close: depth 2 with b tags around
// x gives two start tags, x and two end tags. An empty close leaves all the elements open.
QString nested(int depth, const QString& open, const QString& inner, const QString& close)
{
    QString body;
    // Reserves the final length at once. For the div body that is (5 + 6) * 100000 characters plus
    // the inner text, about 1.1 million, which would otherwise be reached by repeated growth.
    body.reserve((open.size() + close.size()) * depth + inner.size());
    for (int i = 0; i < depth; ++i)
        body += open;
    body += inner;
    for (int i = 0; i < depth; ++i)
        body += close;
    return body;
}

// Deep bodies are walked without recursion: neither the parse tree nor the
// writing may use the stack by depth.
TEST(PostBody, DeepBodiesAreMadeSafeWithoutRunningOutOfStack)
{
    // Deep enough that a recursive walk would fail: at only 100 bytes of stack a level it would
    // need about 10 MB, more than the 8 MB a main thread on Linux commonly has.
    constexpr int kDepth = 100000;
    // The script in the middle means this body cannot come back as stored, so the writing of a
    // deep tree is exercised along with the parsing.
    const QString deep =
        nested(kDepth, QStringLiteral("<div>"), QStringLiteral("<script>x()</script>核心"),
               QStringLiteral("</div>"));
    const QString shown = PostBody::safe(deep);
    EXPECT_FALSE(shown.contains(QStringLiteral("script")));
    EXPECT_TRUE(shown.contains(QStringLiteral("核心")));
    // How many levels survive is left open; what counts is that start and end tags balance, so
    // that the post cannot leave an element open or close one of the page's.
    EXPECT_EQ(shown.count(QStringLiteral("<div>")), shown.count(QStringLiteral("</div>")));

    // No end tags at all: 100000 unknown elements are still open when the text ends, and all of
    // them must go while the text stays.
    const QString unknown =
        nested(kDepth, QStringLiteral("<x-a onclick=y>"), QStringLiteral("深"), QString());
    EXPECT_EQ(PostBody::safe(unknown), QStringLiteral("深"));

    const QString harmless =
        nested(kDepth, QStringLiteral("<b>"), QStringLiteral("粗"), QStringLiteral("</b>"));
    // Depth alone is no reason to change a body: with nothing to drop, all 100000 levels come back
    // as stored.
    EXPECT_EQ(PostBody::safe(harmless), harmless);
}

} // namespace
