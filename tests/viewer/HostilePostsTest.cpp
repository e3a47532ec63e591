// Stored posts are strangers' HTML. Shown in the real window and viewer, a
// thread of hostile posts must reach nothing (a loopback server receives no
// request), mark nothing read and move the viewer nowhere; the page's own
// "已读" link, clicked by the user, still marks exactly as before.
#include "HostilePostsTest.h"
#include "BuiltInViewer.h"

#include "WebTest.h"

#include "ReaderLibrary.h"
#include "fixture/FixtureServer.h"
#include "support/ReadWatchdog.h"
#include "support/ShownAsText.h"

#include "app/InstanceLock.h"
#include "app/ReaderSelection.h"
#include "app/Settings.h"
#include "app/MainWindow.h"
#include "reader/PostPageWriter.h"
#include "reader/ReadMarkLink.h"
#include "viewer/PostViewer.h"

#include <QFile>
#include <QHelpEvent>
#include <QNetworkProxy>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>
#include <QWebEnginePage>

#include <sys/stat.h>

using WebTest::evaluate;
using WebTest::kPatience;

namespace {

// Names that clash with markup, the script's string and the link's fields.
const QString kStarter = QStringLiteral("楼\"主<b>&amp;%7C|'x");
const QString kOther = QStringLiteral("路%人|<i>&\"");

struct HostilePost
{
    const char* name;
    QString body;
};

// BASE: the loopback server; MARK: a read-mark address for every post of
// the thread.
QList<HostilePost> hostilePosts()
{
    return {
        {"script",
         QStringLiteral(
             "<script>window.__hostileRan=1;new Image().src='BASE/script';fetch('BASE/fetch');"
             "</script>")},
        {"on-error picture", QStringLiteral("<img src='BASE/picture.gif' "
                                            "onerror=\"new Image().src='BASE/onerror'\">")},
        {"frame of a local file",
         QStringLiteral("<iframe src='file:///etc/passwd' onload=\"new Image().src='BASE/frame?'+"
                        "encodeURIComponent(this.contentDocument.body.innerText)\"></iframe>")},
        {"timer to a read mark",
         QStringLiteral("<script>setTimeout(function(){location.href='MARK'},0)</script>"
                        "<img src=x onerror=\"setTimeout(function(){location='MARK'},0)\">")},
        {"read-mark link of the post's own",
         QStringLiteral("<a class='own-mark' href='MARK'>点这里</a>")},
        {"read-mark form", QStringLiteral("<form class='own-form' action='MARK'>"
                                          "<input class='own-submit' type='submit' value='提交'>"
                                          "</form><script>document.forms[0].submit()</script>")},
        {"form to the web", QStringLiteral("<form action='BASE/form'><input name=q value=1></form>"
                                           "<script>document.forms[1].submit()</script>")},
        {"meta refresh",
         QStringLiteral("<meta http-equiv='refresh' content='0;url=BASE/refresh'>")},
        {"script navigation", QStringLiteral("<script>location.href='BASE/navigate'</script>")},
        {"style that fetches",
         QStringLiteral("<div style=\"background-image:url('BASE/style.gif')\">背景</div>"
                        "<style>body{background:url(BASE/sheet.gif)}</style>")},
        {"web link", QStringLiteral("<a class='web-link' href='BASE/link'>链接</a>")},
    };
}

// The real window on a library for this run, its page files and settings in
// the folder; TEMP names the folder while it stands.
struct WindowOnLibrary
{
    WindowOnLibrary(const QTemporaryDir& dir, const QString& library)
        : tempNamed(qputenv("TEMP", QFile::encodeName(dir.path()))),
          store(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat),
          settings(store), lock(dir.path()), window(settings, lock)
    {
        window.setLibraryForThisRun(library);
    }

    const bool tempNamed;
    QSettings store;
    Settings settings;
    InstanceLock lock;
    MainWindow window;
};

QString filled(QString body, const QString& base, const QString& mark)
{
    return body.replace(QStringLiteral("BASE"), base).replace(QStringLiteral("MARK"), mark);
}

QString base(const FixtureServer& server)
{
    return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
}

// A page of the view: whatever stands before, then one unread post.
QString pageOf(const PostView& view, const QString& before, qint64 post, const QString& body)
{
    return QStringLiteral("<html>") + PostPageWriter::head(view, kStarter) +
           PostPageWriter::kBodyOpen + before +
           PostPageWriter::postBlock(post, PostHeading::of(QStringLiteral("作者：x"), 1), body, false) +
           QStringLiteral("</body></html>");
}

void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF" + text.toUtf8());
}

} // namespace

void HostilePostsTest::initTestCase()
{
    QVERIFY(mServer.start());
    mServer.setHandler([](const QString&) {
        FixtureServer::Response response;
        response.body = "<html><body>remote</body></html>";
        return response;
    });
}

void HostilePostsTest::init()
{
    mServer.clearRequests();
}

// The whole path in the window: the library, the thread chosen as a click
// on it does, the page file, the viewer.
void HostilePostsTest::windowShowsHostilePostsHarmlessly()
{
    ReaderLibrary lib;
    const qint32 topic = lib.addThread(QStringLiteral("<script>标题</script>"), kStarter);
    const QString mark = QStringLiteral("zorv://Showstyle|2147483647|%1||True|False/").arg(topic);
    QList<qint64> shown; // the starter's posts, in the order of the view
    shown.append(lib.addPost(topic, kStarter, QStringLiteral("　　开篇<br>")));
    const qint64 otherAuthor = lib.addPost(topic, kOther, QStringLiteral("<b>旁人</b>"));
    for (const HostilePost& post : hostilePosts())
        shown.append(lib.addPost(topic, kStarter, filled(post.body, base(mServer), mark)));
    shown.append(lib.addPost(topic, kStarter, QStringLiteral("结尾")));
    const qint32 unrelated = lib.addThread(QStringLiteral("另一个"), kOther);
    const qint64 elsewhere = lib.addPost(unrelated, kOther, QStringLiteral("别处"));

    QTemporaryDir dir;
    WindowOnLibrary on(dir, lib.path());
    MainWindow& window = on.window;
    QVERIFY(window.start());
    window.show();
    QList<QUrl> opened;
    postViewer(window).setLinkOpener([&](const QUrl& url) { opened.append(url); });
    window.selection().showThread(QString::number(topic), false);
    QVERIFY(WebTest::loaded(postViewer(window)));
    const QUrl page = QUrl::fromLocalFile(dir.filePath(QStringLiteral("TEMP.html")));
    QCOMPARE(postViewer(window).page()->url(), page);
    QCOMPARE(evaluate(postViewer(window), QStringLiteral("document.querySelectorAll('div[id^=s]')"
                                                      ".length"))
                 .toInt(),
             shown.size());

    // What the posts try by themselves, and what the user clicks in them.
    WebTest::settle();
    WebTest::userClick(postViewer(window), QStringLiteral(".own-mark"));
    WebTest::userClick(postViewer(window), QStringLiteral(".own-form"));
    WebTest::settle();
    QCOMPARE(mServer.requests(), QStringList());
    QCOMPARE(opened, QList<QUrl>());
    QCOMPARE(postViewer(window).page()->url(), page);
    QCOMPARE(evaluate(postViewer(window), QStringLiteral("location.href")).toString(),
             page.toString());
    for (qint64 post : shown)
        QCOMPARE(lib.readState(post), std::optional<bool>(false));
    QCOMPARE(lib.readState(elsewhere), std::optional<bool>(false));

    // Script may call the page's own function and click its own link: that
    // is not the user's click.
    evaluate(postViewer(window), QStringLiteral("showstyle('%1'); document.querySelector('#s%1 a')"
                                             ".click(); 1")
                                  .arg(shown.last()));
    WebTest::settle(500);
    QCOMPARE(lib.readState(shown.last()), std::optional<bool>(false));

    // The page's own link marks the clicked post and every earlier one of
    // the view, and only those.
    const qint64 clicked = shown.at(4);
    QVERIFY(WebTest::userClick(postViewer(window), QStringLiteral("#s%1 a").arg(clicked)));
    QTRY_COMPARE_WITH_TIMEOUT(lib.readState(clicked), std::optional<bool>(true), kPatience);
    for (int i = 0; i < shown.size(); ++i)
        QCOMPARE(lib.readState(shown.at(i)), std::optional<bool>(i <= 4));
    QCOMPARE(lib.readState(otherAuthor), std::optional<bool>(false));
    QCOMPARE(lib.readState(elsewhere), std::optional<bool>(false));
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(postViewer(window),
                 QStringLiteral("document.getElementById('s%1').style.display").arg(shown.at(0)))
            .toString(),
        QStringLiteral("none"), kPatience);
    QCOMPARE(postViewer(window).page()->url(), page);
    QCOMPARE(mServer.requests(), QStringList());
    qunsetenv("TEMP");
}

// A web link the user clicks in a post opens in the browser; the viewer
// keeps its page and fetches nothing.
void HostilePostsTest::clickedWebLinkOpensInTheBrowser()
{
    PostViewer view;
    view.resize(800, 600);
    view.show();
    QList<QUrl> opened;
    view.setLinkOpener([&](const QUrl& url) { opened.append(url); });
    const QString link = base(mServer) + QStringLiteral("/link?a=1");
    view.showHtml(pageOf(PostView::starterOf(3), QString(), 8,
                         QStringLiteral("<a class='web-link' href='%1'>链接</a>").arg(link)));
    QTRY_VERIFY_WITH_TIMEOUT(
        evaluate(view, QStringLiteral("!!document.querySelector('.web-link')")).toBool(),
        kPatience);
    const QString before = evaluate(view, QStringLiteral("location.href")).toString();
    // A script's click is not the user's.
    evaluate(view, QStringLiteral("document.querySelector('.web-link').click(); 1"));
    WebTest::settle(500);
    QCOMPARE(opened, QList<QUrl>());
    QVERIFY(WebTest::userClick(view, QStringLiteral(".web-link")));
    QTRY_COMPARE_WITH_TIMEOUT(opened, QList<QUrl>{QUrl(link)}, kPatience);
    WebTest::settle(500);
    QCOMPARE(evaluate(view, QStringLiteral("location.href")).toString(), before);
    QCOMPARE(mServer.requests(), QStringList());
}

// A post's element titled with text that looks like markup: resting the
// pointer on it shows the title's characters, and showing them reads no
// local file (the pipe would keep a reader waiting for ever).
void HostilePostsTest::titlesInPostsShowAsWrittenInToolTips()
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QStringList titles = {
        QStringLiteral("<img src=/dev/zero>"),
        QStringLiteral("<img src=\"file:///dev/zero\">"),
        QStringLiteral("<b>x</b>"),
        QStringLiteral("&lt;img src=/dev/zero&gt;"),
        QStringLiteral("<img src=%1>").arg(pipe),
        QStringLiteral("甲 & 乙\n第二行"),
    };
    ReaderLibrary lib;
    const qint32 topic = lib.addThread(QStringLiteral("悬停"), kStarter);
    for (qsizetype i = 0; i < titles.size(); ++i)
        lib.addPost(topic, kStarter,
                    QStringLiteral("<p class='titled%1' title=\"%2\">悬停在这里</p>").arg(i).arg(titles.at(i).toHtmlEscaped()));

    WindowOnLibrary on(dir, lib.path());
    MainWindow& window = on.window;
    QVERIFY(window.start());
    window.show();
    window.selection().showThread(QString::number(topic), false);
    PostViewer& viewer = postViewer(window);
    QVERIFY(WebTest::loaded(viewer));
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QString& title = titles.at(i);
        const QVariantList centre =
            evaluate(viewer, QStringLiteral("(function(){var e=document.querySelector('.titled%1');if(!e)return null;"
                                            "e.scrollIntoView({block:'center'});var r=e.getBoundingClientRect();"
                                            "return [r.left+r.width/2, r.top+r.height/2];})()")
                                 .arg(i))
                .toList();
        QCOMPARE(centre.size(), 2);
        QWidget* target = viewer.focusProxy() ? viewer.focusProxy() : &viewer;
        const QPoint at(qRound(centre.at(0).toDouble()), qRound(centre.at(1).toDouble()));
        // The page names the title under the pointer once the pointer moves
        // there.
        int nudge = 0;
        QTRY_VERIFY2_WITH_TIMEOUT((QTest::mouseMove(target, at + QPoint(nudge++ % 2, 0)),
                                   tipShowsAsWritten(viewer.toolTip(), title)),
                                  qPrintable(title + QStringLiteral(" shown as ") + viewer.toolTip()), kPatience);

        const ReadWatchdog watchdog({pipe});
        QHelpEvent event(QEvent::ToolTip, at, target->mapToGlobal(at));
        QCoreApplication::sendEvent(&viewer, &event);
        QVERIFY2(QToolTip::isVisible(), qPrintable(title));
        QToolTip::hideText();
        QVERIFY2(!watchdog.outlasted(), qPrintable(title));
        QVERIFY2(watchdog.peakGrowth() < (qint64(500) << 20), qPrintable(title));
    }
    qunsetenv("TEMP");
}

void HostilePostsTest::viewerHoldsWhereABodyWasNotCleaned_data()
{
    QTest::addColumn<bool>("written");
    QTest::newRow("page file") << false;
    QTest::newRow("page written in place") << true;
}

// The viewer on its own, given hostile markup that no sanitiser touched: the
// policy, the request guard and the navigation rules hold by themselves.
void HostilePostsTest::viewerHoldsWhereABodyWasNotCleaned()
{
    QFETCH(bool, written);
    const PostView view = PostView::starterOf(9);
    const QString mark = ReadMarkLink::build(2147483647, view, kStarter);
    QString raw;
    for (const HostilePost& post : hostilePosts())
        raw += filled(post.body, base(mServer), mark);
    const QString page = pageOf(view, raw, 5, QStringLiteral("正文"));

    PostViewer viewer;
    viewer.resize(800, 600);
    viewer.show();
    QList<QUrl> opened;
    viewer.setLinkOpener([&](const QUrl& url) { opened.append(url); });
    QSignalSpy links(&viewer, &PostViewer::commandLinkRequested);
    QTemporaryDir dir;
    if (written) {
        viewer.showHtml(page);
    } else {
        const QString path = dir.filePath(QStringLiteral("TEMP.html"));
        writeFile(path, page);
        viewer.navigateToFile(path);
        QVERIFY(WebTest::loaded(viewer));
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        evaluate(viewer, QStringLiteral("!!document.getElementById('s5')")).toBool(), kPatience);
    const QString before = evaluate(viewer, QStringLiteral("location.href")).toString();
    WebTest::settle();
    WebTest::userClick(viewer, QStringLiteral(".own-mark"));
    WebTest::userClick(viewer, QStringLiteral(".own-submit"));
    WebTest::settle();
    QCOMPARE(mServer.requests(), QStringList());
    QCOMPARE(links.size(), 0);
    QCOMPARE(evaluate(viewer, QStringLiteral("location.href")).toString(), before);
    // The frame of a local file stayed empty, and no script of a post ran.
    QCOMPARE(evaluate(viewer, QStringLiteral("typeof window.__hostileRan")).toString(),
             QStringLiteral("undefined"));

    QVERIFY(WebTest::userClick(viewer, QStringLiteral("#s5 a")));
    QVERIFY(links.wait(kPatience));
    QCOMPARE(links.at(0).at(0).toString(), ReadMarkLink::build(5, view, kStarter));
    QCOMPARE(evaluate(viewer, QStringLiteral("location.href")).toString(), before);
    QCOMPARE(mServer.requests(), QStringList());
}

void HostilePostsTest::picturesFromTheWebLoadOnlyWhenAllowed_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::newRow("not allowed") << false;
    QTest::newRow("allowed") << true;
}

void HostilePostsTest::picturesFromTheWebLoadOnlyWhenAllowed()
{
    QFETCH(bool, allowed);
    // A picture host of the web, reached through the fixture as a proxy.
    const QString web = QStringLiteral("http://img3.laibafile.cn/p/m/picture.gif");
    mServer.setResponse(web, [] {
        FixtureServer::Response response;
        response.contentType = "image/gif";
        // A transparent picture of one pixel.
        response.body =
            QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
        return response;
    }());
    const QNetworkProxy before = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, mServer.proxyHost(), mServer.serverPort()));
    const auto restore = qScopeGuard([&] { QNetworkProxy::setApplicationProxy(before); });

    const PostView view = PostView::starterOf(4);
    // The page shows every picture through the picture scheme: the web
    // picture, and two on this machine that must never be asked for.
    const QString page = pageOf(
        view, QString(), 6,
        QStringLiteral("<img class='pic' alt='图一' src='%1'><img alt='图二' "
                       "src='/images/face.gif'><img alt='图三' src='%2/local.gif'><img alt='图四' "
                       "src='http://localhost:%3/named.gif'>")
            .arg(web, base(mServer))
            .arg(mServer.serverPort()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TEMP.html"));
    writeFile(path, page);

    PostViewer viewer;
    viewer.setWebPictures(allowed);
    viewer.resize(800, 600);
    viewer.show();
    viewer.navigateToFile(path);
    QVERIFY(WebTest::loaded(viewer));
    if (allowed) {
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(viewer, QStringLiteral("document.querySelector('.pic').naturalWidth")).toInt(),
            1, kPatience);
    }
    // The other pictures give way to their alternative text, not a broken icon.
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(viewer, QStringLiteral("document.querySelectorAll('img').length")).toInt(),
        allowed ? 1 : 0, kPatience);
    const QString text = evaluate(viewer, QStringLiteral("document.body.innerText")).toString();
    for (const char* alt : {"图二", "图三", "图四"})
        QVERIFY2(text.contains(QString::fromUtf8(alt)), alt);
    QCOMPARE(text.contains(QStringLiteral("图一")), !allowed);
    WebTest::settle(500);
    QCOMPARE(mServer.requests(), allowed ? QStringList{web} : QStringList());
    mServer.clearResponses();
}
