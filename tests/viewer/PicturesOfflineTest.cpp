// A thread downloaded with its pictures, read later: the viewer shows every
// kept picture from the library and asks the network for nothing, unless
// the user allowed web pictures, and then only for the pictures not kept.
#include "PicturesOfflineTest.h"

#include "WebTest.h"

#include "fixture/PictureBytes.h"
#include "fixture/PictureThread.h"

#include "download/PictureCollector.h"
#include "download/ThreadDownload.h"
#include "reader/PostPageWriter.h"
#include "store/Database.h"
#include "store/Library.h"
#include "store/PictureStore.h"
#include "viewer/PostViewer.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkProxy>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

using WebTest::evaluate;
using WebTest::kPatience;

namespace {

QByteArray drawn(int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString naturalWidth(const QString& alt)
{
    return QStringLiteral("(function(){var i=document.querySelector('img[alt=\"%1\"]');"
                          "return i ? i.naturalWidth : -1;})()")
        .arg(alt);
}

} // namespace

ThreadDownload::Options PicturesOfflineTest::fixtureOptions() const
{
    ThreadDownload::Options options;
    options.proxy =
        QNetworkProxy(QNetworkProxy::HttpProxy, mServer.proxyHost(), mServer.serverPort());
    return options;
}

std::optional<DownloadResult> PicturesOfflineTest::downloadWithPictures(
    Library& library, const PictureThread& forum, const ThreadDownload::Options& options)
{
    PictureCollector collector(library, options);
    collector.followLibrary();
    ThreadDownload run(forum.thread.address(0), library, options);
    QSignalSpy finished(&run, &ThreadDownload::finished);
    run.start();
    if (!finished.wait(kPatience))
        return std::nullopt;
    const DownloadResult result = finished.constFirst().constFirst().value<DownloadResult>();
    if (result.status != DownloadResult::Status::Done ||
        !QTest::qWaitFor([&] { return !collector.isBusy(); }, 2 * kPatience))
        return std::nullopt;
    return result;
}

bool PicturesOfflineTest::showThread(PostViewer& viewer, Library& library, qint32 threadId,
                                     const QString& page, bool webPictures)
{
    if (!PostPageWriter(library).writeFile(PostView::allOf(threadId), page).written)
        return false;
    viewer.setWebPictures(webPictures);
    viewer.setPictureSource([&library](const QString& address) {
        return PictureStore(library).picture(address).value;
    });
    viewer.resize(800, 600);
    viewer.show();
    viewer.navigateToFile(page);
    return WebTest::loaded(viewer);
}

void PicturesOfflineTest::initTestCase()
{
    QVERIFY(mServer.start());
}

void PicturesOfflineTest::storedPicturesShowWithoutTheNetwork_data()
{
    QTest::addColumn<bool>("webAllowed");
    QTest::newRow("web pictures not allowed") << false;
    QTest::newRow("web pictures allowed") << true;
}

void PicturesOfflineTest::storedPicturesShowWithoutTheNetwork()
{
    QFETCH(bool, webAllowed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("library.mdb"));
    QVERIFY(Library::create(path).ok());
    std::unique_ptr<Library> library = Library::open(path);
    QVERIFY(library);

    const PictureThread forum = PictureThread::make();
    const PictureThread::Pictures pictures{
        drawn(30, 20, "PNG"), drawn(40, 30, "JPEG"),
        QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7")};
    forum.serve(mServer, pictures);
    const ThreadDownload::Options options = fixtureOptions();
    const std::optional<DownloadResult> result = downloadWithPictures(*library, forum, options);
    QVERIFY(result);

    // From now on the forum only counts what it is asked for; the gone
    // picture is back on the web.
    mServer.clearResponses();
    FixtureServer::Response back;
    back.contentType = "image/png";
    back.body = drawn(50, 10, "PNG");
    mServer.setResponse(PictureThread::kGone, back);
    mServer.clearRequests();

    // The browser engine reaches the forum's picture hosts through the
    // fixture as well.
    const QNetworkProxy engineProxy = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(*options.proxy);
    const auto restoreProxy = qScopeGuard([&] { QNetworkProxy::setApplicationProxy(engineProxy); });

    const QString page = dir.filePath(QStringLiteral("TEMP.html"));
    PostViewer viewer;
    QVERIFY(showThread(viewer, *library, result->threadId, page, webAllowed));

    const struct
    {
        const char* alt;
        int width;
    } kept[] = {{"plain", 30}, {"lazy", 40}, {"shared one", 1}, {"shared two", 1}};
    for (const auto& picture : kept) {
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(viewer, naturalWidth(QString::fromLatin1(picture.alt))).toInt(), picture.width,
            kPatience);
    }
    if (webAllowed)
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(viewer, naturalWidth(QStringLiteral("gone"))).toInt(),
                                  50, kPatience);
    // Pictures never kept give way to their alternative text; the hostile
    // post's pictures show nothing but theirs.
    const int shownPictures = webAllowed ? 5 : 4;
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(viewer, QStringLiteral("document.querySelectorAll('img').length")).toInt(),
        shownPictures, kPatience);
    const QString text = evaluate(viewer, QStringLiteral("document.body.innerText")).toString();
    for (const char* alt : {"not a picture", "huge", "away", "file", "script", "data", "long"})
        QVERIFY2(text.contains(QString::fromLatin1(alt)), alt);
    QCOMPARE(evaluate(viewer, QStringLiteral("window.__hostileRan === undefined")).toBool(), true);

    WebTest::settle(500);
    QStringList unkept;
    for (const QString& request : mServer.requests()) {
        QVERIFY2(!PictureThread::keptAddresses().contains(request), qPrintable(request));
        unkept.append(request);
    }
    if (!webAllowed)
        QCOMPARE(unkept, QStringList());
    else
        QVERIFY(unkept.contains(PictureThread::kGone));
    mServer.clearResponses();
}

// A library of an earlier version may hold a picture whose header claims
// more pixels than any machine should decode (20000 × 20000: 1.6 GB), and a
// web picture may be one: neither reaches the engine, which shows the
// alternative text; the pictures beside them show as ever.
void PicturesOfflineTest::picturesTooLargeToDecodeAreNeverGivenToTheEngine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("library.mdb"));
    QVERIFY(Library::create(path).ok());
    std::unique_ptr<Library> library = Library::open(path);
    QVERIFY(library);
    const PictureThread forum = PictureThread::make(QStringLiteral("解不开的图片"));
    forum.serve(mServer,
                {drawn(30, 20, "PNG"), drawn(40, 30, "JPEG"),
                 QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7")});
    const ThreadDownload::Options options = fixtureOptions();
    const std::optional<DownloadResult> result = downloadWithPictures(*library, forum, options);
    QVERIFY(result);

    // The plain picture as an earlier version kept it; the gone one is back
    // on the web as one too.
    const QByteArray undecodable = PictureBytes::png(20000, 20000, 64 * 1024);
    library->database().execute(QStringLiteral("UPDATE Pictures SET Bytes = ? WHERE Address = ?"),
                                {undecodable, PictureThread::kPlain});
    FixtureServer::Response back;
    back.contentType = "image/png";
    back.body = undecodable;
    mServer.setResponse(PictureThread::kGone, back);
    const QNetworkProxy engineProxy = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(*options.proxy);
    const auto restoreProxy = qScopeGuard([&] {
        QNetworkProxy::setApplicationProxy(engineProxy);
        mServer.clearResponses();
    });

    const QString page = dir.filePath(QStringLiteral("TEMP.html"));
    PostViewer viewer;
    QVERIFY(showThread(viewer, *library, result->threadId, page, true));

    QTRY_COMPARE_WITH_TIMEOUT(evaluate(viewer, naturalWidth(QStringLiteral("lazy"))).toInt(), 40,
                              kPatience);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(viewer, naturalWidth(QStringLiteral("shared one"))).toInt(),
                              1, kPatience);
    for (const char* alt : {"plain", "gone"}) {
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(viewer, naturalWidth(QString::fromLatin1(alt))).toInt(),
                                  -1, kPatience);
    }
    const QString text = evaluate(viewer, QStringLiteral("document.body.innerText")).toString();
    QVERIFY2(text.contains(QStringLiteral("plain")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("gone")), qPrintable(text));
    // The web picture was asked for, and refused once its header was read.
    QVERIFY(mServer.requests().contains(PictureThread::kGone));
}
