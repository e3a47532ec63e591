// Inline styles of stored posts: every way a stranger can write a style that
// places a post's box over the page, grows it past any page or fetches
// something goes, declaration by declaration; the styles forum posts are
// written with stay as they were.
#include "html/PostStyle.h"
#include "reader/PostBody.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

// One row of the tables below. A whole table runs inside one loop, so the test's name tells just
// which table failed, and the row's own name leads back to the style.
struct Case
{
    const char* name;
    // A row of kHostile may hold several declarations, as "offsets" does with four, but then each
    // has to fail by itself, because the tests expect nothing of the row to be left. Those rows
    // carry no closing semicolon: OnlyTheFailingDeclarationsGo puts its own around them.
    QString style;
};

// Each of these, alone in a style, goes.
const QList<Case> kHostile = {
    {"translate by a product", QStringLiteral("transform:translate(0,calc(1px*-150))")},
    {"margin by a product", QStringLiteral("margin-top:calc(1px*-120)")},
    {"nested calc", QStringLiteral("margin-top:calc(calc(10px - 200px) * 1)")},
    {"min, max and clamp", QStringLiteral("margin-top:min(0px,-50px)")},
    {"max", QStringLiteral("height:max(10px,30000000px)")},
    {"clamp", QStringLiteral("width:clamp(1px,999999px,999999px)")},
    {"custom property", QStringLiteral("margin-top:var(--up)")},
    {"custom property declared", QStringLiteral("--up:-120px")},
    {"environment", QStringLiteral("margin-top:env(safe-area-inset-top,-90px)")},
    {"attribute value", QStringLiteral("width:attr(width px)")},
    {"escaped minus", QStringLiteral("margin-top:\\2d 120px")},
    {"escaped name", QStringLiteral("\\70osition:fixed")},
    {"comment inside the name", QStringLiteral("posi/**/tion:fixed")},
    {"comment before a minus", QStringLiteral("margin-top:/**/-120px")},
    {"negative margin", QStringLiteral("margin:0 0 0 -5px")},
    {"negative margin, important", QStringLiteral("margin-top:-60px!important")},
    {"negative in em", QStringLiteral("margin-top:-9em")},
    {"negative letter spacing", QStringLiteral("letter-spacing:-3px")},
    {"negative text indent", QStringLiteral("text-indent:-9999px")},
    {"fixed at the top", QStringLiteral("position:fixed;top:0")},
    {"fixed in capitals", QStringLiteral("POSITION:FIXED;TOP:0")},
    {"absolute", QStringLiteral("position:absolute")},
    {"relative", QStringLiteral("position:relative")},
    {"sticky", QStringLiteral("position:sticky")},
    {"offsets", QStringLiteral("top:-100px;left:0;right:0;bottom:0")},
    {"inset", QStringLiteral("inset:0")},
    {"translate property", QStringLiteral("translate: 0 -100px")},
    {"rotate property", QStringLiteral("rotate:180deg")},
    {"scale property", QStringLiteral("scale:50")},
    {"transform", QStringLiteral("transform:translateY(-9em)")},
    {"transform with a prefix", QStringLiteral("-webkit-transform:scale(40)")},
    {"stacking", QStringLiteral("z-index:2147483647")},
    {"clip path", QStringLiteral("clip-path:inset(0)")},
    {"mask", QStringLiteral("mask:none")},
    {"generated content", QStringLiteral("content:'已读'")},
    {"behaviour", QStringLiteral("behavior:url(x.htc)")},
    {"expression", QStringLiteral("width:expression(alert(1))")},
    {"binding", QStringLiteral("-moz-binding:url(http://x/b.xml#x)")},
    {"picture from the web", QStringLiteral("background:url(http://127.0.0.1/b.gif)")},
    {"picture in capitals", QStringLiteral("background-image:URL(http://x/b.gif)")},
    {"picture set", QStringLiteral("background:image-set('http://x/b.gif' 1x)")},
    {"huge height", QStringLiteral("height:30000000px")},
    {"huge height without a unit", QStringLiteral("height:30000000")},
    {"huge height in points", QStringLiteral("min-height:99999pt")},
    {"huge height in em", QStringLiteral("height:5000em")},
    {"huge height by exponent", QStringLiteral("height:3e7px")},
    {"height of the window", QStringLiteral("height:1000vh")},
    {"huge font", QStringLiteral("font-size:99999px")},
    {"huge font, relative", QStringLiteral("font-size:9000%")},
    {"huge line height", QStringLiteral("line-height:99999")},
    {"huge padding", QStringLiteral("padding:0 0 90000px")},
    {"huge margin", QStringLiteral("margin-bottom:50000px")},
    {"huge border", QStringLiteral("border:9000px solid red")},
    {"huge width in percent", QStringLiteral("width:10000%")},
    {"plus sign", QStringLiteral("margin-top:+5000px")},
    {"important that hides a minus", QStringLiteral("margin-top:-5px ! important")},
    {"two values where one is asked", QStringLiteral("height:10px 10px")},
    {"outline over the page", QStringLiteral("outline:99999px solid red")},
    {"box shadow over the page", QStringLiteral("box-shadow:0 -200px 0 9999px white")},
    {"fake fullwidth colon", QStringLiteral("position：fixed")},
    {"at rule", QStringLiteral("@import 'x.css'")},
    {"bracket", QStringLiteral("color:{red}")},
    {"unclosed quote", QStringLiteral("font-family:'宋体")},
    {"html comment marks", QStringLiteral("color:<!--red-->")},
};

// Each of these is a whole style as forum posts carry them, kept exactly.
const QList<Case> kOrdinary = {
    {"colour", QStringLiteral("color:#090")},
    {"colour and size", QStringLiteral("color:#090;font-size:14px")},
    {"size in points", QStringLiteral("FONT-SIZE: 10.5pt; FONT-FAMILY: 宋体")},
    {"quoted font names",
     QStringLiteral("font-family:\"Times New Roman\", 'Microsoft YaHei', serif")},
    {"alignment and weight", QStringLiteral("text-align:center;font-weight:bold")},
    {"indent", QStringLiteral("text-indent:2em; line-height:1.5;")},
    {"colours by function", QStringLiteral("background-color: rgb(255, 250, 240); color: red")},
    {"border", QStringLiteral("border:1px solid #ccc;padding:4px 8px")},
    {"width in percent", QStringLiteral("width:100%;margin:0 auto")},
    {"important", QStringLiteral("color:blue !important")},
    {"underline", QStringLiteral("text-decoration:underline")},
    {"keywords in capitals", QStringLiteral("TEXT-ALIGN:LEFT;FONT-STYLE:ITALIC")},
    {"float", QStringLiteral("float:left;margin-right:10px")},
    {"hidden", QStringLiteral("display:none")},
};

// Whatever is wrong with a declaration, the result is the same: it is left out, not repaired or
// clamped to a smaller value. QString compares null and empty as equal, so the test does not
// settle which of the two kept() returns.
TEST(PostStyle, HostileDeclarationsGo)
{
    for (const Case& c : kHostile) {
        // The trace lasts to the end of this turn of the loop, and EXPECT_EQ lets the loop go on,
        // so one run names all the rows that fail.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PostStyle::kept(c.style), QString()) << c.style.toStdString();
    }
}

// Where nothing fails, the text has to come back character for character: capitals, the space
// after a semicolon and a closing semicolon as in "text-indent:2em; line-height:1.5;" all stay. A
// kept() that always rebuilt the style from its parsed declarations would break this.
TEST(PostStyle, OrdinaryStylesStayAsWritten)
{
    // Several properties are in both tables, so a rule on the name alone cannot pass:
    // text-indent:2em stays here and text-indent:-9999px goes above, width:100% stays and
    // width:10000% goes.
    for (const Case& c : kOrdinary) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PostStyle::kept(c.style), c.style);
    }
}

// A failing declaration goes alone; the ones around it stay.
TEST(PostStyle, OnlyTheFailingDeclarationsGo)
{
    for (const Case& c : kHostile) {
        SCOPED_TRACE(c.name);
        // The row gets a good neighbour on both sides. This asks most of the "unclosed quote" row:
        // its open quote must not swallow the font-size after it, although a quote that is closed
        // later may hold semicolons.
        const QString style =
            QStringLiteral("color:red;") + c.style + QStringLiteral(";font-size:14px");
        // Once something is dropped, what remains is joined by a single semicolon, with none left
        // over where the row stood.
        EXPECT_EQ(PostStyle::kept(style), QStringLiteral("color:red;font-size:14px"))
            << style.toStdString();
    }
    // A declaration cannot hide in a comment or a string of the one before.
    EXPECT_EQ(PostStyle::kept(QStringLiteral("color:red/*;*/;margin-top:-9px")), QString());
    // Cutting at each semicolon meets this as well as reading the string whole: font-family:'a has
    // an unclosed quote, position:fixed is refused and b' is no declaration, so color:red alone is
    // left either way. What must not happen is that the font name passes with the rest inside it.
    EXPECT_EQ(PostStyle::kept(QStringLiteral("font-family:'a;position:fixed;b';color:red")),
              QStringLiteral("color:red"));
}

// In a post body, the style attribute keeps what stays and goes when
// nothing does; bodies with ordinary styles are shown as stored.
TEST(PostStyle, PostBodiesKeepOnlyWhatStays)
{
    // Three outcomes in one body: the div and the span lose the whole attribute, since an empty
    // style is not written, and the p keeps two of its three declarations. The spaces after its
    // semicolons go too, because a style that loses something is put together anew.
    EXPECT_EQ(PostBody::safe(QStringLiteral(
                  "<div style=\"transform:translate(0,calc(1px*-150))\">a</div>"
                  "<p style=\"color:red; margin-top:calc(1px*-120); font-size:14px\">b</p>"
                  "<span style=\"height:30000000px\">c</span>")),
              QStringLiteral("<div>a</div><p style=\"color:red;font-size:14px\">b</p>"
                             "<span>c</span>"));
    for (const Case& c : kOrdinary) {
        SCOPED_TRACE(c.name);
        // QString::replace changes the string it is called on and the row is const, so the quotes
        // are swapped in a copy.
        QString style = c.style;
        // The attribute stands in single quotes, so a single quote inside the style, as round
        // Microsoft YaHei, would end it early. Turning those into double quotes keeps the style
        // one value.
        const QString body = QStringLiteral("<div style='") + style.replace(u'\'', u'"') +
                             QStringLiteral("'>文字</div>");
        // The single quotes round the attribute have to survive as well, so a body with nothing to
        // remove must come back as its stored text.
        EXPECT_EQ(PostBody::safe(body), body);
    }
}

// Sizes given as attributes are held to a page's scale as styles are.
TEST(PostStyle, SizeAttributesStayWithinAPage)
{
    // Attributes are judged one at a time: the table loses width, height and cellpadding but keeps
    // border, and the img loses its negative width but keeps height 400. As the body is changed,
    // it is written out from the parsed tree, which is why the tbody and the quotes round border
    // appear.
    EXPECT_EQ(PostBody::safe(
                  QStringLiteral("<table width=\"30000000\" height=99999 cellpadding=5000 border=1>"
                                 "<tr><td width=\"50%\">x</td></tr></table><hr size=9999999>"
                                 "<img width=\"-600\" height=\"400\" alt=a>")),
              QStringLiteral("<table border=\"1\"><tbody><tr><td width=\"50%\">x</td></tr>"
                             "</tbody></table><hr><img height=\"400\" alt=\"a\">"));
    // A minus is no reason to drop a font's size: there -1 and +2 are steps relative to the
    // current size, unlike the img width above. The unquoted values and the absent tbody show that
    // this body is not rewritten.
    const QString ordinary =
        QStringLiteral("<table width=\"100%\" cellpadding=\"2\"><tr><td>甲</td></tr></table>"
                       "<font size=\"-1\">小</font><font size=+2>大</font><hr size=1>");
    EXPECT_EQ(PostBody::safe(ordinary), ordinary);
}

} // namespace
