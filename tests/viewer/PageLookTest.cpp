/*
 * Drives a real PostViewer with small pages and asks the rendered page, through script, how it
 * looks and behaves: colours, row geometry, zoom, pictures, the post menu. The helpers build posts
 * and a page around them; show() writes that page to a temporary file and loads it, while some
 * cases hand the HTML over directly. Rendering runs apart from the test's calls, so a change is
 * polled for up to kPatience, and checks that depend on it follow without a wait. The starter and
 * view constants go into both the page and the expected read-mark link, so the two must stay in
 * step.
 */
#include "PageLookTest.h"

#include "WebTest.h"

#include "app/HelpPage.h"
#include "forum/PictureAddress.h"
#include "reader/PageColours.h"
#include "reader/PostPageWriter.h"
#include "reader/ReadMarkLink.h"
#include "store/PictureStore.h"
#include "viewer/PostViewer.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using WebTest::evaluate;
using WebTest::kPatience;

namespace {

// Author of the starter's posts and the name given to the page head; the link expected in the menu
// case is built from it too.
const QString kStarter = QStringLiteral("楼主甲");
const PostView kView = PostView::starterOf(7);
// Serves as the key the picture sources are asked for, so the address in the page and the one in
// the source must match exactly.
const QString kPicture = QStringLiteral("http://img3.laibafile.cn/p/m/122.jpg");

// Makes a plain PNG in memory. The page later reports the width given here as naturalWidth, which
// is how a case tells that this picture was really decoded.
QByteArray drawn(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    // The buffer writes straight into bytes, so no copy is needed before returning it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A post as the later layout stores it, with the forum's floor.
QString post(qint64 id, int floor, const QString& author, const QString& body, bool read)
{
    // The header row takes the numeric id as its element id, and the post's body is the element
    // right after it; the cases find both that way. The floor is a separate number and need not
    // equal the id.
    return PostPageWriter::postBlock(
        id, PostHeading::of(QStringLiteral("作者：%1　回复日期：2011-02-02 01:07:14").arg(author), floor),
        body, read);
}

// A page of the starter's view as the page builder writes it, light.
QString page(const QString& posts)
{
    return QStringLiteral("<html>") + PostPageWriter::head(kView, kStarter) +
           PostPageWriter::kBodyOpen + PostPageWriter::titleBlock(QStringLiteral("标题")) + posts +
           QStringLiteral("</body></html>");
}

// Body text of the given number of lines, used to make a page taller than the window so that it
// can scroll.
QString filler(int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("　　第%1行，帖子的正文。<br>").arg(i);
    return text;
}

// Loads the page from a file, as the window shows a view.
bool show(PostViewer& viewer, QTemporaryDir& dir, const QString& html, const QString& name)
{
    // A case that loads two pages gives them different names, so the second load goes to a new
    // address.
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(html.toUtf8());
    // Closing flushes the buffered bytes; without it the viewer could read an empty or partial
    // page.
    file.close();
    viewer.navigateToFile(path);
    // Returns only after the load has been waited for, so callers can query the page straight
    // away. A false result covers both a file that could not be opened and a load that failed.
    return WebTest::loaded(viewer);
}

// Sets the window and text-field roles alike, so the outcome does not hang on which pair is
// consulted. Setting a role without naming a group covers the active, inactive and disabled
// groups, so focus does not matter either.
QPalette windowPalette(const QColor& window, const QColor& text)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, window);
    palette.setColor(QPalette::Text, text);
    return palette;
}

QString cssColour(const QString& hex)
{
    // Computed styles report an opaque colour in this form, spaces included: "#202024" becomes
    // "rgb(32, 32, 36)". The comparison is on text, so the spacing counts.
    const QColor c(hex);
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// The element is a script expression that yields a node, not a selector, and the property is the
// script spelling, such as backgroundColor.
QString computed(PostViewer& viewer, const QString& element, const QString& property)
{
    return evaluate(viewer, QStringLiteral("getComputedStyle(%1).%2").arg(element, property))
        .toString();
}

} // namespace

// Follows one viewer through dark, light and dark again, covering a palette set before a load, one
// changed under a shown page, and one in force when HTML is written in place.
void PageLookTest::aDarkWindowGetsADarkPage()
{
    QTemporaryDir dir;
    PostViewer viewer;
    viewer.resize(700, 500);
    viewer.show();
    // The case starts from the palette the platform gives the widget, which has to count as light
    // for the next change to mean anything.
    QCOMPARE(viewer.pagePalette(), PagePalette::Light);
    viewer.setPalette(windowPalette(QColor(0x20, 0x20, 0x24), Qt::white));
    QCOMPARE(viewer.pagePalette(), PagePalette::Dark);

    // A page built light (the window need not say) is drawn dark.
    QVERIFY(show(viewer, dir,
                 page(post(1, 1, kStarter, QStringLiteral("一"), true) +
                      post(2, 2, QStringLiteral("网友乙"), QStringLiteral("二"), false)),
                 QStringLiteral("dark.html")));
    // Expected colours come from the same table for both dark stages. The second stage uses a
    // different window colour, yet expects the same page colours.
    const PageColours dark = PageColours::of(PagePalette::Dark);
    // Polls until the dark background has arrived; the three checks after it read the page once,
    // relying on the colours having changed together.
    QTRY_COMPARE_WITH_TIMEOUT(computed(viewer, QStringLiteral("document.body"),
                                       QStringLiteral("backgroundColor")),
                              cssColour(dark.page), kPatience);
    QCOMPARE(computed(viewer, QStringLiteral("document.getElementById('2')"),
                      QStringLiteral("backgroundColor")),
             cssColour(dark.unreadHead));
    // An id that starts with a digit must be escaped in a selector. After C++ and script each take
    // a layer of backslashes, the selector is "#\32  .floor": hex 32 is the character 2, the first
    // space ends the escape and the second means "inside".
    QCOMPARE(computed(viewer, QStringLiteral("document.querySelector('#\\\\32  .floor')"),
                      QStringLiteral("color")),
             cssColour(dark.floor));
    // The element after the header row is the post's body.
    QCOMPARE(computed(viewer, QStringLiteral("document.getElementById('2').nextElementSibling"),
                      QStringLiteral("color")),
             cssColour(dark.bodyText));

    // The palette changes while the page is shown: the page follows.
    viewer.setPalette(windowPalette(Qt::white, Qt::black));
    QCOMPARE(viewer.pagePalette(), PagePalette::Light);
    const PageColours light = PageColours::of(PagePalette::Light);
    // Post 2 is unread, so its header has a colour of its own in each palette and shows whether
    // the switch reached the posts.
    QTRY_COMPARE_WITH_TIMEOUT(computed(viewer, QStringLiteral("document.getElementById('2')"),
                                       QStringLiteral("backgroundColor")),
                              cssColour(light.unreadHead), kPatience);

    // A page written in place takes the palette too.
    viewer.setPalette(windowPalette(QColor(0x10, 0x10, 0x10), Qt::white));
    viewer.showHtml(page(post(3, 3, kStarter, QStringLiteral("三"), false)));
    QVERIFY(WebTest::loaded(viewer));
    QTRY_COMPARE_WITH_TIMEOUT(computed(viewer, QStringLiteral("document.getElementById('3')"),
                                       QStringLiteral("backgroundColor")),
                              cssColour(dark.unreadHead), kPatience);
}

namespace {

// Every element's colour that holds text of its own, with the colour it is
// drawn on (the nearest background painted under it), as "text|background".
const QString kTextOnBackground = QStringLiteral(R"JS((function () {
  function behind(e) {
    for (; e; e = e.parentElement) {
      var c = getComputedStyle(e).backgroundColor;
      if (c && c !== 'transparent' && c !== 'rgba(0, 0, 0, 0)') return c;
    }
    return getComputedStyle(document.documentElement).backgroundColor;
  }
  var out = [];
  var all = [document.body].concat(Array.prototype.slice.call(document.body.querySelectorAll('*')));
  all.forEach(function (e) {
    for (var n = e.firstChild; n; n = n.nextSibling)
      if (n.nodeType === 3 && n.textContent.trim()) {
        out.push(getComputedStyle(e).color + '|' + behind(e));
        return;
      }
  });
  return out;
})())JS");

// "rgb(r, g, b)" as "#RRGGBB".
QString hexOf(const QString& css)
{
    // Works on a copy because remove() edits in place. "rgb(32, 32, 36)" leaves "32, 32, 36",
    // which becomes "#202024"; a fourth part, the alpha of an rgba() value, is ignored.
    const QStringList parts = QString(css)
                                  .remove(QStringLiteral("rgba("))
                                  .remove(QStringLiteral("rgb("))
                                  .remove(u')')
                                  .split(u',');
    // Other notations, such as a plain colour name, don't split into three parts and give an empty
    // string.
    if (parts.size() < 3)
        return QString();
    return QColor(parts.at(0).trimmed().toInt(), parts.at(1).trimmed().toInt(),
                  parts.at(2).trimmed().toInt())
        .name();
}

} // namespace

// Checks legibility rather than exact colours: each text colour found on the help page is measured
// against the background painted behind it, in both palettes.
void PageLookTest::theHelpPageFollowsThePaletteReadably()
{
    PostViewer viewer;
    viewer.resize(700, 500);
    viewer.show();
    // Sets a known light start, so that the first step is a real change whatever palette the
    // platform has.
    viewer.setPalette(windowPalette(Qt::white, Qt::black));
    viewer.showHtml(HelpPage::build(QStringLiteral("/nonexistent")));
    QVERIFY(WebTest::loaded(viewer));
    // Shown light, the desktop turns dark and back while it is on screen.
    const struct
    {
        const char* name;
        QColor window;
        QColor text;
        PagePalette palette;
    } steps[] = {
        {"dark", QColor(0x20, 0x20, 0x24), Qt::white, PagePalette::Dark},
        {"light again", Qt::white, Qt::black, PagePalette::Light},
    };
    for (const auto& step : steps) {
        viewer.setPalette(windowPalette(step.window, step.text));
        QCOMPARE(viewer.pagePalette(), step.palette);
        const PageColours colours = PageColours::of(step.palette);
        // The body must have its new background before the pairs are collected, or they could
        // still hold the old palette's colours.
        QTRY_COMPARE_WITH_TIMEOUT(
            computed(viewer, QStringLiteral("document.body"), QStringLiteral("backgroundColor")),
            cssColour(colours.page), kPatience);
        // One entry for each element with text of its own, so the same pair of colours may appear
        // many times.
        const QStringList pairs = evaluate(viewer, kTextOnBackground).toStringList();
        // Without a minimum, a page that came up empty would pass, since the loop below would have
        // nothing to check.
        QVERIFY2(pairs.size() >= 8, step.name); // the headings, steps and their texts
        for (const QString& pair : pairs) {
            const QStringList both = pair.split(u'|');
            QCOMPARE(both.size(), 2);
            const double contrast = PageColours::contrast(hexOf(both.at(0)), hexOf(both.at(1)));
            // The same bar applies to headings and body text. The failure message names the step,
            // the pair and the ratio, which is enough to find the colours at fault.
            QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: %2 (%3)")
                                                     .arg(QString::fromLatin1(step.name), pair)
                                                     .arg(contrast)));
        }
    }
}

// Widths are widget pixels. The sign of zoomSteps gives the direction and its size the number of
// steps; zooming in at a fixed width leaves the page fewer CSS pixels to lay its rows out in.
void PageLookTest::headerRowsShowWholeAtAnyWidthAndZoom_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("zoomSteps");
    QTest::newRow("narrow") << 260 << 0;
    QTest::newRow("narrow, zoomed in") << 260 << 4;
    QTest::newRow("wide, zoomed in") << 1400 << 6;
    QTest::newRow("medium, zoomed out") << 700 << -5;
}

void PageLookTest::headerRowsShowWholeAtAnyWidthAndZoom()
{
    QFETCH(int, width);
    QFETCH(int, zoomSteps);
    QTemporaryDir dir;
    PostViewer viewer;
    viewer.resize(width, 600);
    viewer.show();
    // Zooming comes before the page is loaded, so the rows are measured on a page that opened at
    // this zoom, not one resized afterwards.
    for (int i = 0; i < qAbs(zoomSteps); ++i)
        zoomSteps > 0 ? viewer.zoomIn() : viewer.zoomOut();
    // The three rows strain different parts: a short one, a long author name with a three-digit
    // floor, and a read post with a five-digit floor.
    QVERIFY(show(viewer, dir,
                 page(post(1, 1, kStarter, QStringLiteral("一"), false) +
                      post(2, 480, QStringLiteral("一位名字很长很长的网友乙丙丁"),
                           QStringLiteral("二"), false) +
                      post(3, 12480, kStarter, QStringLiteral("三"), true)),
                 QStringLiteral("rows.html")));
    // Every part of every header row lies inside its row, and shows its
    // text without cutting it; the floor shows every digit.
    const QString faults =
        evaluate(viewer, QStringLiteral(R"JS((function(){
  var wrong = [];
  ['1','2','3'].forEach(function(id){
    var row = document.getElementById(id), r = row.getBoundingClientRect();
    Array.prototype.forEach.call(row.children, function(part){
      if (getComputedStyle(part).display === 'none') return;
      var p = part.getBoundingClientRect();
      if (p.left < r.left - 0.5 || p.right > r.right + 0.5 || p.top < r.top - 0.5 ||
          p.bottom > r.bottom + 0.5) wrong.push(id + ': ' + part.className + ' spills');
      if (part.scrollWidth > part.clientWidth + 1) wrong.push(id + ': ' + part.className + ' cut');
    });
    var floor = row.querySelector('.floor');
    var range = document.createRange(); range.selectNodeContents(floor);
    if (range.getBoundingClientRect().right > floor.getBoundingClientRect().right + 0.5)
      wrong.push(id + ': floor digits cut');
  });
  if (document.documentElement.scrollWidth > document.documentElement.clientWidth + 1)
    wrong.push('the page is wider than the window');
  return wrong.join('; ');
})())JS"))
            .toString();
    // The script joins what it finds into one string, so a failure prints the rows and parts
    // concerned. It allows half a pixel for fractional box edges and one for scroll sizes, which
    // are whole numbers, and passes over parts that are not displayed.
    QCOMPARE(faults, QString());
    // textContent ignores layout, so this proves the number is whole in the page itself; the
    // geometry above proves that its digits fit. Hex 33 is the character 3.
    QCOMPARE(evaluate(viewer, QStringLiteral("document.querySelector('#\\\\33  .floor').textContent"))
                 .toString(),
             QStringLiteral("12480"));
}

// Checks the factor the viewer reports and, through innerWidth, the zoom the page is really drawn
// at, since one could change without the other.
void PageLookTest::zoomGoesByStepsAndStaysForTheNextPage()
{
    QTemporaryDir dir;
    PostViewer viewer;
    viewer.resize(600, 400);
    viewer.show();
    // Watches from before the first load, so the count of 2 below also shows that loading a page
    // does not announce a zoom change.
    QSignalSpy changed(&viewer, &PostViewer::zoomFactorChanged);
    QVERIFY(show(viewer, dir, page(post(1, 1, kStarter, QStringLiteral("一"), false)),
                 QStringLiteral("a.html")));
    viewer.zoomIn();
    viewer.zoomIn();
    // Two steps up from 1.0 come to 1.25.
    QCOMPARE(viewer.zoomFactor(), 1.25);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().at(0).toReal(), 1.25);
    const qreal cssWidth = evaluate(viewer, QStringLiteral("window.innerWidth")).toReal();
    // innerWidth is in CSS pixels and shrinks as zoom grows: 600 / 1.25 is 480, and the limit of
    // 600 / 1.2, or 500, leaves room for rounding while still ruling out an unzoomed page.
    QVERIFY2(cssWidth < 600 / 1.2, qPrintable(QString::number(cssWidth)));

    QVERIFY(show(viewer, dir, page(post(2, 2, kStarter, QStringLiteral("二"), false)),
                 QStringLiteral("b.html")));
    QCOMPARE(viewer.zoomFactor(), 1.25);
    // The new page may take up the zoom shortly after it has loaded, so its width is polled until
    // it equals the first page's.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(viewer, QStringLiteral("window.innerWidth")).toReal(),
                              cssWidth, kPatience);

    viewer.resetZoom();
    QCOMPARE(viewer.zoomFactor(), 1.0);
    // More steps than the range holds, so the later ones press against the lower limit, which has
    // to stay at 0.5.
    for (int i = 0; i < 20; ++i)
        viewer.zoomOut();
    QCOMPARE(viewer.zoomFactor(), 0.5);
    // The climb starts at 0.5, not 1.0, hence the larger count; the surplus steps must leave the
    // factor at 3.0.
    for (int i = 0; i < 30; ++i)
        viewer.zoomIn();
    QCOMPARE(viewer.zoomFactor(), 3.0);
}

// Covers a picture that arrives after its page is shown: the placeholder is swapped for it in
// place, without disturbing the scroll position or the unread marks.
void PageLookTest::aPictureStoredLaterTakesItsPlaceholdersPlace()
{
    QTemporaryDir dir;
    // The picture source holds this by reference, so it is declared before the viewer and thus
    // destroyed after it.
    QHash<QString, StoredPicture> library;
    PostViewer viewer;
    viewer.setPictureSource([&library](const QString& address) -> std::optional<StoredPicture> {
        const auto found = library.constFind(address);
        // An empty result is how the source says it lacks the picture; the page then shows a span
        // with data-picture in its place.
        if (found == library.constEnd())
            return std::nullopt;
        return *found;
    });
    viewer.resize(700, 500);
    viewer.show();
    // The picture stands in a post above the reader's place, as the forum
    // lazily loads it.
    const QString picture = QStringLiteral("<img src=\"http://static.tianya.cn/img/loading.gif\" "
                                           "original=\"%1\" alt=\"图\">")
                                .arg(kPicture);
    // The picture sits in post 1, above the place scrolled to, so its arrival adds height there.
    // The forty-line posts give the page enough length to scroll to post 3.
    QVERIFY(show(viewer, dir,
                 page(post(1, 1, kStarter, picture + filler(5), true) +
                      post(2, 2, kStarter, filler(40), false) +
                      post(3, 3, kStarter, filler(40), false)),
                 QStringLiteral("pictures.html")));
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(viewer, QStringLiteral("document.querySelectorAll('span[data-picture]').length"))
            .toInt(),
        1, kPatience);
    evaluate(viewer, QStringLiteral("document.getElementById('3').scrollIntoView()"));
    const int before = evaluate(viewer, QStringLiteral("Math.round(window.scrollY)")).toInt();
    // If the page had not scrolled, the picture would not be above the view and the position check
    // further down would prove nothing.
    QVERIFY(before > 0);
    // The place is remembered as the header's distance from the top of the window, not as scrollY:
    // when content above grows, scrollY has to change for the reader to see the same lines.
    const int headerTop =
        evaluate(viewer, QStringLiteral("Math.round(document.getElementById('3').getBoundingClientRect().top)"))
            .toInt();

    // A picture the library does not hold yet leaves the placeholder.
    viewer.showStoredPicture(QStringLiteral("http://img3.laibafile.cn/p/m/other.jpg"));
    // That nothing happens cannot be polled for, so the case gives a wrong replacement time to
    // show itself.
    WebTest::settle(500);
    QCOMPARE(evaluate(viewer, QStringLiteral("document.querySelectorAll('span[data-picture]').length"))
                 .toInt(),
             1);

    // Stored before the viewer is told: the call below passes only the address, so the bytes have
    // to be there when the source is asked.
    library.insert(kPicture, StoredPicture{QStringLiteral("image/png"), drawn(300, 200)});
    viewer.showStoredPicture(kPicture);
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(viewer, QStringLiteral("(function(){var i=document.querySelector('img');"
                                        "return i ? i.naturalWidth : 0;})()"))
            .toInt(),
        300, kPatience);
    // The placeholder has to be gone, not left standing beside the picture.
    QCOMPARE(evaluate(viewer, QStringLiteral("document.querySelectorAll('span[data-picture]').length"))
                 .toInt(),
             0);
    // No reload: the reader stays where they were, read marks as they were.
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(viewer, QStringLiteral("Math.round(document.getElementById('3').getBoundingClientRect().top)"))
            .toInt(),
        headerTop, kPatience);
    // Post 2 was written unread and post 1 read; both must keep their state through the swap.
    QVERIFY(evaluate(viewer, QStringLiteral("document.getElementById('2').classList.contains('unread')"))
                .toBool());
    QVERIFY(!evaluate(viewer, QStringLiteral("document.getElementById('1').classList.contains('unread')"))
                 .toBool());
    QCOMPARE(evaluate(viewer, QStringLiteral("location.href")).toString().section(u'/', -1),
             QStringLiteral("pictures.html"));
}

// Opens the large view with one real click and closes it with another, then checks that neither
// counted as reading the post.
void PageLookTest::aClickedPictureShowsLargeUntilTheNextClick()
{
    QTemporaryDir dir;
    PostViewer viewer;
    viewer.setPictureSource([](const QString& address) -> std::optional<StoredPicture> {
        if (address != kPicture)
            return std::nullopt;
        return StoredPicture{QStringLiteral("image/png"), drawn(60, 40)};
    });
    viewer.resize(700, 500);
    viewer.show();
    // Drawn 30 wide from a 60-wide picture, so the size in the post and the picture's own size can
    // be told apart.
    QVERIFY(show(viewer, dir,
                 page(post(1, 1, kStarter,
                           QStringLiteral("<img src=\"%1\" width=\"30\">").arg(kPicture), false)),
                 QStringLiteral("large.html")));
    // naturalWidth gives the decoded 60, not the attribute's 30, so this waits until the picture
    // itself is there to be clicked.
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(viewer, QStringLiteral("document.querySelector('img').naturalWidth")).toInt(), 60,
        kPatience);
    QVERIFY(WebTest::userClick(viewer, QStringLiteral("img")));
    QTRY_VERIFY_WITH_TIMEOUT(
        evaluate(viewer, QStringLiteral("!!document.getElementById('velmora-large')")).toBool(),
        kPatience);
    // Shown large: wider than in the post, within the window.
    const int shown = evaluate(viewer, QStringLiteral("Math.round(document.querySelector("
                                                      "'#velmora-large img').getBoundingClientRect().width)"))
                          .toInt();
    // At least the picture's own 60 pixels, twice its width in the post; merely repeating the
    // post's size would fail.
    QVERIFY2(shown >= 60, qPrintable(QString::number(shown)));
    // A click anywhere closes it; the post was not marked read.
    QVERIFY(WebTest::userClick(viewer, QStringLiteral("#velmora-large")));
    // Closing has to remove the element from the page; one that was only hidden would still be
    // found.
    QTRY_VERIFY_WITH_TIMEOUT(
        !evaluate(viewer, QStringLiteral("!!document.getElementById('velmora-large')")).toBool(),
        kPatience);
    QVERIFY(evaluate(viewer, QStringLiteral("document.getElementById('1').classList.contains('unread')"))
                .toBool());
}

// Exercises the post menu from both ends: the request a right click raises, and the commands the
// program then calls on the viewer with a post id.
void PageLookTest::aPostsMenuCommandsCopyAndMarkRead()
{
    QTemporaryDir dir;
    PostViewer viewer;
    viewer.resize(700, 500);
    viewer.show();
    // Ids 4 and 5 stand on floors 1 and 3, so a floor number passed where an id belongs would
    // show.
    QVERIFY(show(viewer, dir,
                 page(post(4, 1, kStarter, QStringLiteral("第一帖的话"), false) +
                      post(5, 3, kStarter, QStringLiteral("第二帖的<b>话</b>"), false)),
                 QStringLiteral("menu.html")));

    // A right click over a post's body asks for that post's menu.
    QSignalSpy menus(&viewer, &PostViewer::postMenuRequested);
    const QVariantList centre =
        evaluate(viewer, QStringLiteral("(function(){var r=document.getElementById('5')."
                                        "nextElementSibling.getBoundingClientRect();"
                                        "return [r.left+r.width/2, r.top+r.height/2];})()"))
            .toList();
    QCOMPARE(centre.size(), 2);
    // The web view takes mouse input through an inner widget that it names as its focus proxy, so
    // the events go there when there is one.
    QWidget* target = viewer.focusProxy() ? viewer.focusProxy() : &viewer;
    // Page coordinates are CSS pixels and serve as widget positions only because this viewer is at
    // zoom 1.0.
    const QPoint at(qRound(centre.at(0).toDouble()), qRound(centre.at(1).toDouble()));
    QTest::mouseMove(target, at);
    QTest::mouseClick(target, Qt::RightButton, {}, at);
    QTRY_COMPARE_WITH_TIMEOUT(menus.size(), 1, kPatience);
    QCOMPARE(menus.at(0).at(0).toLongLong(), 5);
    // The menu position comes in global coordinates; two pixels are allowed for rounding on the
    // way through the page.
    QVERIFY((menus.at(0).at(1).toPoint() - viewer.mapToGlobal(at)).manhattanLength() <= 2);

    viewer.copyPostText(5);
    // The body's text alone is expected, without the header row, and with the <b> tags dropped but
    // the word inside them kept.
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("第二帖的话"),
                              kPatience);

    // Marking read goes the way of the post's "已读" link: the link of the
    // page's view, for the program to record.
    QSignalSpy links(&viewer, &PostViewer::commandLinkRequested);
    viewer.markReadUpTo(5);
    QTRY_COMPARE_WITH_TIMEOUT(links.size(), 1, kPatience);
    // Equality with the built link shows that the command carries the page's own view and starter
    // as well as the post id.
    QCOMPARE(links.at(0).at(0).toString(), ReadMarkLink::build(5, kView, kStarter));
    // Nothing here handles the link, so the page itself has to clear the unread mark, and to have
    // done so by the time the link arrives.
    QVERIFY(!evaluate(viewer, QStringLiteral("document.getElementById('5').classList.contains('unread')"))
                 .toBool());
}
