// What the viewer is asked while a page loads waits for that load to finish
// without the viewer handling events itself: the latest page asked for is
// the one shown, and a script runs once, in the page it was asked for.
#include "PendingWorkTest.h"

#include "NestedLoopProbe.h"
#include "WebTest.h"

#include "forum/PictureAddress.h"
#include "viewer/PostViewer.h"

#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include <memory>

#include <signal.h>
#include <sys/types.h>

using WebTest::evaluate;
using WebTest::kPatience;

namespace {

// What the read-mark redraw does to a page, in a form that can be counted:
// each run leaves one mark in the document it ran in.
const QString kMarkingScript =
    QStringLiteral("document.body.appendChild(document.createElement('i')).className = 'ran';");

// A document starts with no marks, so the count tells both how often the script ran and in which
// page: a run in a page since replaced is not counted.
int runs(PostViewer& viewer)
{
    return evaluate(viewer, QStringLiteral("document.querySelectorAll('i.ran').length")).toInt();
}

// The double negation turns the element, or null, into a plain boolean that can be handed back
// from the page.
bool holds(PostViewer& viewer, const QString& id)
{
    return evaluate(viewer, QStringLiteral("!!document.getElementById('%1')").arg(id)).toBool();
}

std::unique_ptr<PostViewer> shownViewer()
{
    auto viewer = std::make_unique<PostViewer>();
    viewer->resize(800, 600);
    viewer->show();
    return viewer;
}

} // namespace

void PendingWorkTest::initTestCase()
{
    QVERIFY(mDir.isValid());
    QVERIFY(mServer.start());
    FixtureServer::Response never;
    never.hang = true;
    // The picture at this address hangs, which keeps a page showing it in its loading state for as
    // long as a test needs.
    mServer.setResponse(kNeverSent, never);
    // The picture host of the web is reached through the fixture.
    mProxyBefore = QNetworkProxy::applicationProxy();
    // An HTTP proxy is sent the whole address of a plain http request, so the fixture can answer
    // for a host that is not its own. The setting holds for the whole process, which is why the
    // earlier one is kept for cleanupTestCase().
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, mServer.proxyHost(), mServer.serverPort()));
}

void PendingWorkTest::cleanupTestCase()
{
    QNetworkProxy::setApplicationProxy(mProxyBefore);
}

// Page writers and URL checks both get their path here. One directory serves all the tests, so
// each page file needs an id of its own.
QString PendingWorkTest::filePath(const QString& id) const
{
    return mDir.filePath(id + QStringLiteral(".html"));
}

QString PendingWorkTest::pageFile(const QString& id)
{
    const QString path = filePath(id);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("<html><body><p id='%1'>%1</p></body></html>").arg(id).toUtf8());
    // The file is closed and flushed as it goes out of scope here, so its text is on disk before
    // the caller can load it.
    return path;
}

QString PendingWorkTest::hangingPageFile(const QString& id)
{
    const QString path = filePath(id);
    QFile file(path);
    // The paragraph comes before the picture, so it can be found while the load still hangs. Both
    // values go in through a single arg call: a percent sign in the picture's address is then not
    // taken for a placeholder.
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("<html><body><p id='%1'>%1</p>"
                                  "<img src='%2'></body></html>")
                       .arg(id, PictureAddress::local(kNeverSent))
                       .toUtf8());
    return path;
}

// Both prefixes are five characters long, so mid(5) leaves the id: "file:f2 html:a2" calls
// navigateToFile() for f2, then showHtml() with a2. A word with neither prefix counts as a script
// request.
void PendingWorkTest::request(PostViewer& viewer, const QString& requests)
{
    NestedLoopProbe probe;
    probe.during([&] {
        for (const QString& r : requests.split(QLatin1Char(' '))) {
            if (r.startsWith(QLatin1String("file:")))
                viewer.navigateToFile(pageFile(r.mid(5)));
            else if (r.startsWith(QLatin1String("html:")))
                viewer.showHtml(QStringLiteral("<p id='%1'>%1</p>").arg(r.mid(5)));
            else
                viewer.runScript(kMarkingScript);
        }
    });
    // A failure here is recorded but leaves only this helper; the calling test goes on with its
    // next line.
    QVERIFY2(!probe.reentered(), qPrintable(requests));
}

// The probe the other tests rely on: it sees the loop the viewer once ran
// while waiting for its page.
void PendingWorkTest::theProbeNoticesANestedLoop()
{
    // Work that handles no events must not be reported, or the check in request() would fail for
    // every test.
    NestedLoopProbe quiet;
    quiet.during([] {});
    QVERIFY(!quiet.reentered());

    NestedLoopProbe nested;
    nested.during([] {
        QEventLoop loop;
        // The timer can fire only because the loop handles events, and it is what ends the loop.
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    });
    QVERIFY(nested.reentered());

    // Events can also be handled without an event loop object, and the probe has to notice that
    // form too.
    NestedLoopProbe processing;
    processing.during([] { QCoreApplication::processEvents(); });
    QVERIFY(processing.reentered());
}

void PendingWorkTest::latestPageAskedWhileLoadingIsShown_data()
{
    QTest::addColumn<QString>("requests");
    QTest::addColumn<QString>("shown");
    // Ids of the pages that must not be there at the end, separated by blanks.
    QTest::addColumn<QString>("gone");
    QTest::newRow("page written after a page file")
        << QStringLiteral("file:f1 html:a1") << QStringLiteral("a1") << QStringLiteral("f1");
    QTest::newRow("the later of two pages written after a page file")
        << QStringLiteral("file:f2 html:a2 html:b2") << QStringLiteral("b2")
        << QStringLiteral("f2 a2");
    QTest::newRow("the later of two pages written while the start page loads")
        << QStringLiteral("html:a3 html:b3") << QStringLiteral("b3") << QStringLiteral("a3");
    QTest::newRow("page file after a page written")
        << QStringLiteral("html:a4 file:f4") << QStringLiteral("f4") << QStringLiteral("a4");
    QTest::newRow("page written after a page file after a page written")
        << QStringLiteral("html:a5 file:f5 html:b5") << QStringLiteral("b5")
        << QStringLiteral("a5 f5");
}

void PendingWorkTest::latestPageAskedWhileLoadingIsShown()
{
    QFETCH(QString, requests);
    QFETCH(QString, shown);
    QFETCH(QString, gone);
    const auto viewer = shownViewer();
    request(*viewer, requests);
    // Still loading after the last request: the requests did overlap a load, which is the case
    // under test.
    QVERIFY(viewer->isLoading());
    QVERIFY(WebTest::loaded(*viewer));
    QTRY_VERIFY_WITH_TIMEOUT(holds(*viewer, shown), kPatience);
    // Nothing asked earlier turns up later.
    WebTest::settle();
    QVERIFY(holds(*viewer, shown));
    for (const QString& id : gone.split(QLatin1Char(' ')))
        QVERIFY2(!holds(*viewer, id), qPrintable(id));
    // Only a page file has a path to compare. The last request decides: "html:a4 file:f4" must end
    // at the path of f4, while a row ending in "html:b5" skips this check.
    if (requests.section(QLatin1Char(' '), -1).startsWith(QLatin1String("file:")))
        QCOMPARE(viewer->page()->url(), QUrl::fromLocalFile(filePath(shown)));
}

void PendingWorkTest::scriptAskedWhileLoadingRunsOnceInThatPage_data()
{
    QTest::addColumn<QString>("requests");
    QTest::addColumn<QString>("shown");
    QTest::newRow("page file") << QStringLiteral("file:f6 script") << QStringLiteral("f6");
    QTest::newRow("page written") << QStringLiteral("html:a7 script") << QStringLiteral("a7");
    // The mark has to be in a8. Had the script run in f8, its mark would have gone with that page
    // and the count would stay 0.
    QTest::newRow("page written after a page file")
        << QStringLiteral("file:f8 html:a8 script") << QStringLiteral("a8");
}

void PendingWorkTest::scriptAskedWhileLoadingRunsOnceInThatPage()
{
    QFETCH(QString, requests);
    QFETCH(QString, shown);
    const auto viewer = shownViewer();
    request(*viewer, requests);
    QVERIFY(WebTest::loaded(*viewer));
    QTRY_VERIFY_WITH_TIMEOUT(holds(*viewer, shown), kPatience);
    QTRY_COMPARE_WITH_TIMEOUT(runs(*viewer), 1, kPatience);
    // The wait above ends as soon as the count is 1; a second, late run would show only after this
    // pause.
    WebTest::settle();
    QCOMPARE(runs(*viewer), 1);

    // Once the page is there, a script runs at once.
    request(*viewer, QStringLiteral("script"));
    // One mark from before plus one now. A count of 2 also shows that the document was not
    // replaced in between, since a new one would start from 0.
    QTRY_COMPARE_WITH_TIMEOUT(runs(*viewer), 2, kPatience);
}

// In each row the script is asked for before the last page, so it belongs to a page that is given
// up.
void PendingWorkTest::scriptForAReplacedPageDoesNotRun_data()
{
    QTest::addColumn<QString>("requests");
    QTest::addColumn<QString>("shown");
    QTest::newRow("another page file")
        << QStringLiteral("file:f9 script file:g9") << QStringLiteral("g9");
    QTest::newRow("a page written in place of a page file")
        << QStringLiteral("file:f10 script html:a10") << QStringLiteral("a10");
    QTest::newRow("a page written in place of one still waiting")
        << QStringLiteral("html:a11 script html:b11") << QStringLiteral("b11");
    QTest::newRow("a page file in place of a page written")
        << QStringLiteral("html:a12 script file:f12") << QStringLiteral("f12");
}

void PendingWorkTest::scriptForAReplacedPageDoesNotRun()
{
    QFETCH(QString, requests);
    QFETCH(QString, shown);
    const auto viewer = shownViewer();
    request(*viewer, requests);
    QVERIFY(WebTest::loaded(*viewer));
    QTRY_VERIFY_WITH_TIMEOUT(holds(*viewer, shown), kPatience);
    // A count of 0 is also what a script yet to run would give, so the page gets time to settle
    // first.
    WebTest::settle();
    QCOMPARE(runs(*viewer), 0);
}

// A page whose load does not end: the script waits however long it takes,
// and runs when the load ends.
void PendingWorkTest::scriptWaitsForAPageStillLoading()
{
    const auto viewer = shownViewer();
    // The picture that holds up the load comes from the web; with web pictures off it would not be
    // requested from the server.
    viewer->setWebPictures(true);
    const QString path = hangingPageFile(QStringLiteral("slow"));
    NestedLoopProbe probe;
    probe.during([&] {
        viewer->navigateToFile(path);
        viewer->runScript(kMarkingScript);
    });
    QVERIFY(!probe.reentered());
    // The document is already there and could take the script, so the 0 below shows that the
    // viewer waits for the end of the load, not just for content.
    QTRY_VERIFY_WITH_TIMEOUT(holds(*viewer, QStringLiteral("slow")), kPatience);
    WebTest::settle();
    QVERIFY(viewer->isLoading());
    QCOMPARE(runs(*viewer), 0);

    // Stopping ends the load without the picture ever arriving, and that end too must release the
    // waiting script.
    viewer->page()->triggerAction(QWebEnginePage::Stop);
    QVERIFY(WebTest::loaded(*viewer));
    QTRY_COMPARE_WITH_TIMEOUT(runs(*viewer), 1, kPatience);
    QCOMPARE(viewer->page()->url(), QUrl::fromLocalFile(path));
}

// The page's render process dies while its page loads: the viewer does not
// wait for that load any longer, drops what waited for it, and shows the
// next page it is asked for.
void PendingWorkTest::deadRenderProcessEndsPendingWork()
{
    const auto viewer = shownViewer();
    viewer->setWebPictures(true);
    viewer->navigateToFile(hangingPageFile(QStringLiteral("doomed")));
    viewer->runScript(kMarkingScript);
    QTRY_VERIFY_WITH_TIMEOUT(holds(*viewer, QStringLiteral("doomed")), kPatience);
    QVERIFY(viewer->isLoading());
    const qint64 renderer = viewer->page()->renderProcessPid();
    // kill() takes 0 or a negative number as a process group, which could hit the test itself, so
    // the test must stop here without a real process id.
    QVERIFY(renderer > 0);
    // The spy is connected before the kill so that the signal cannot be missed.
    QSignalSpy gone(viewer->page(), &QWebEnginePage::renderProcessTerminated);
    QCOMPARE(::kill(pid_t(renderer), SIGKILL), 0);
    QVERIFY(gone.wait(kPatience));
    QVERIFY(!viewer->isLoading());
    QVERIFY(!viewer->hasDocument());

    request(*viewer, QStringLiteral("html:after"));
    QVERIFY(WebTest::loaded(*viewer));
    QTRY_VERIFY_WITH_TIMEOUT(holds(*viewer, QStringLiteral("after")), kPatience);
    WebTest::settle();
    // Had the script asked for before the crash been kept, it would have left its mark in this
    // page and the count would be 1.
    QCOMPARE(runs(*viewer), 0);
    // A new script must still run, so the crash dropped only the old work.
    request(*viewer, QStringLiteral("script"));
    QTRY_COMPARE_WITH_TIMEOUT(runs(*viewer), 1, kPatience);
}
