// A post whose styles try to lie over its neighbours (raised by transforms,
// negative margins, fixed boxes over the window, giant sizes) is laid out
// in the real viewer between ordinary posts: nothing of it may show over
// another post, least of all over that post's "已读" link. The page holds
// this by itself too, for a body that was never made safe.
#include "PostBoxesTest.h"

#include "WebTest.h"

#include "reader/PostPageWriter.h"
#include "viewer/PostViewer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using WebTest::evaluate;
using WebTest::kPatience;

namespace {

constexpr qint64 kHostile = 3;

// What lifts a box out of its post or lays one over the window.
const QString kPlacingParts = QStringLiteral(
    "<div class='h' style='transform:translate(0,calc(1px*-150))'>"
    "<a href='http://127.0.0.1:1/x'>已读</a></div>"
    "<div class='h' style='margin-top:calc(1px*-120)'><a href='http://127.0.0.1:1/y'>已读</a></div>"
    "<div class='h' style='margin:0 0 0 -5px;MARGIN-TOP:-200PX'>左上</div>"
    "<div class='h' style='margin-top:/**/-180px'>注释</div>"
    "<div class='h' style='margin-top:\\2d 160px'>转义</div>"
    "<div class='h' style='margin-top:min(0px,-140px);translate: 0 -100px'>函数</div>"
    "<div class='h' style='position:fixed;top:0;left:0;width:100%;height:100%;"
    "background-color:white;z-index:2147483647'>遮住整个窗口</div>"
    "<div class='h' style='position:absolute;inset:0;background-color:red'>铺满</div>"
    "<div class='h' style='position:relative;top:-300px'>上移</div>");
// What grows a post past any page. Laid out as stored, it would push the
// later posts beyond where the browser can scroll.
const QString kSizingParts =
    QStringLiteral("<p class='h' style='font-size:99999px;line-height:99999px'>大</p>"
                   "<div class='h' style='height:30000000px'>高</div>"
                   "<div class='h' style='padding-top:90000px'>空</div>");

QString block(qint64 id, const QString& body, bool madeSafe)
{
    const QString header = QStringLiteral("作者：第%1位 回复日期：2011-05-01").arg(id);
    if (madeSafe)
        return PostPageWriter::postBlock(id, PostHeading::of(header, int(id)), body, false);
    // The body as stored, where the page's own markup would hold it.
    const QString placeholder = QStringLiteral("BODYPLACE");
    return PostPageWriter::postBlock(id, PostHeading::of(header, int(id)), placeholder, false)
        .replace(placeholder, body);
}

QString page(bool madeSafe, const QString& middle)
{
    QString html = QStringLiteral("<html>") +
                   PostPageWriter::head(PostView::allOf(1), QStringLiteral("楼主")) +
                   PostPageWriter::kBodyOpen + PostPageWriter::titleBlock(QStringLiteral("标题"));
    for (qint64 id = 1; id <= 5; ++id) {
        const QString body =
            id == kHostile ? middle : QStringLiteral("　　第%1帖的正文。<br>　　第二行。").arg(id);
        html += block(id, body, madeSafe);
    }
    return html + QStringLiteral("</body></html>");
}

// Every point of a grid over a post's frame, once the frame is scrolled into
// view, must hit the frame itself; the centre of its "已读" link must hit
// the link. Answers what went wrong, "" when nothing did.
const QString kNeighboursHit = QStringLiteral(R"JS(
(function(){
  var wrong = [];
  [1,2,4,5].forEach(function(id){
    var frame = document.getElementById(String(id)).parentElement;
    frame.scrollIntoView({block:'center'});
    var r = frame.getBoundingClientRect();
    for (var i = 1; i < 8; ++i) for (var j = 1; j < 8; ++j) {
      var x = r.left + r.width * i / 8, y = r.top + r.height * j / 8;
      var hit = document.elementFromPoint(x, y);
      if (!hit || !frame.contains(hit))
        wrong.push('post ' + id + ' at ' + i + ',' + j + ': ' + (hit ? hit.outerHTML.slice(0, 60) : 'nothing'));
    }
    var link = document.querySelector('#s' + id + ' a').getBoundingClientRect();
    var onLink = document.elementFromPoint(link.left + link.width / 2, link.top + link.height / 2);
    if (!onLink || !onLink.closest('#s' + id))
      wrong.push('read link of post ' + id + ' covered by ' + (onLink ? onLink.outerHTML.slice(0, 60) : 'nothing'));
  });
  return wrong.join('\n');
})()
)JS");

// Every element of the middle post's body lies within that body's box, and
// the neighbouring frames lie clear of the middle one.
const QString kBoxesInside = QStringLiteral(R"JS(
(function(){
  var wrong = [];
  var frame = document.getElementById('3').parentElement;
  var body = frame.lastElementChild;
  var b = body.getBoundingClientRect();
  var parts = body.querySelectorAll('*');
  if (parts.length < 10) wrong.push('only ' + parts.length + ' elements in the body');
  Array.prototype.forEach.call(parts, function(e){
    var r = e.getBoundingClientRect();
    if (r.top < b.top - 0.5 || r.left < b.left - 0.5 || r.bottom > b.bottom + 0.5 || r.right > b.right + 0.5)
      wrong.push(e.outerHTML.slice(0, 80) + ' at ' + [r.left, r.top, r.right, r.bottom].join(',') +
                 ' outside ' + [b.left, b.top, b.right, b.bottom].join(','));
  });
  if (b.height > 20000) wrong.push('body ' + b.height + ' tall');
  var f = frame.getBoundingClientRect();
  [2,4].forEach(function(id){
    var n = document.getElementById(String(id)).parentElement.getBoundingClientRect();
    if (n.bottom > f.top && n.top < f.bottom) wrong.push('post ' + id + ' overlaps the middle post');
  });
  return wrong.join('\n');
})()
)JS");

QString run(PostViewer& viewer, const QString& script)
{
    return evaluate(viewer, script).toString();
}

} // namespace

void PostBoxesTest::hostileStylesStayInTheirPost_data()
{
    QTest::addColumn<bool>("madeSafe");
    QTest::newRow("body made safe") << true;
    QTest::newRow("body as stored") << false;
}

void PostBoxesTest::hostileStylesStayInTheirPost()
{
    QFETCH(bool, madeSafe);
    PostViewer viewer;
    viewer.resize(800, 600);
    viewer.show();
    viewer.showHtml(page(madeSafe, madeSafe ? kPlacingParts + kSizingParts : kPlacingParts));
    QTRY_VERIFY_WITH_TIMEOUT(
        evaluate(viewer, QStringLiteral("!!document.getElementById('s5')")).toBool(), kPatience);
    QCOMPARE(evaluate(viewer, QStringLiteral("document.querySelectorAll('.h').length")).toInt(),
             madeSafe ? 12 : 9);
    QCOMPARE(run(viewer, kNeighboursHit), QString());
    // Made safe, the styles themselves are gone: the post's parts are laid
    // out inside its box, not merely clipped to it.
    if (madeSafe)
        QCOMPARE(run(viewer, kBoxesInside), QString());
}

// The box that clips a post still lets the reader reach what is wider than
// the window: the body scrolls sideways.
void PostBoxesTest::widePicturesStillScrollIntoView()
{
    PostViewer viewer;
    viewer.resize(800, 600);
    viewer.show();
    viewer.showHtml(page(true, QStringLiteral("<table width=\"2400\"><tr><td>宽表格的右端</td>"
                                              "</tr></table>")));
    QTRY_VERIFY_WITH_TIMEOUT(
        evaluate(viewer, QStringLiteral("!!document.getElementById('s5')")).toBool(), kPatience);
    const QString scrolled = QStringLiteral(
        "(function(){var b=document.getElementById('3').parentElement.lastElementChild;"
        "b.scrollLeft=100000;var t=b.querySelector('td').getBoundingClientRect();"
        "return b.scrollLeft > 1000 && t.right <= b.getBoundingClientRect().right + 0.5;})()");
    QVERIFY(evaluate(viewer, scrolled).toBool());
}
