// Download benchmark: a long fixture thread served on the loopback address
// at several simulated network latencies. At each latency it times (a) a
// plain sequential fetch of every page over one kept-alive connection, (a4)
// the same pages fetched four at a time (which shows that the server answers
// connections in parallel, as a real one does), and velmora-cli download of
// the thread into a new library fetching (b1) one page and (b4) four pages
// at once, with their ratios to (a). Then (c) an update run after two more
// pages appeared, and the peak memory of the downloads. (e) times the same
// thread in the forum's later layout (UTF-8 pages at bbs.tianya.cn, as many
// pages of as many posts) downloaded four pages at once, beside (b4).
// usage: bench_download [PAGES [LATENCY_MS ...]] (300 pages at 0 5 20 50 ms);
// VELMORA_BENCH_KEEP=1 keeps the libraries. First it prints the two figures
// the download is held to (see measureGoals), beside those of the build
// that VELMORA_BENCH_BEFORE names; VELMORA_BENCH_GOALS_ONLY=1 stops there.
// The page runs leave pictures out; VELMORA_BENCH_PICTURES=1 also times (d) a download of a thread of 100
// pages with four pictures a page at 20 and 0 ms, with its pictures kept
// beside it, against the sequential fetch of the same pages and pictures;
// VELMORA_BENCH_PICTURES_ONLY=1 times (d) alone.
#include "fixture/FixtureServer.h"
#include "fixture/ForumFixture.h"
#include "fixture/LaterForumFixture.h"
#include "fixture/PictureBytes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>

namespace {

struct Options
{
    int pages = 300;
    int postsPerPage = 20;
    int shortPages = 100;
    QList<int> latencies = {0, 5, 20, 50};
};

QList<QString> ids(int first, int count)
{
    QList<QString> list;
    for (int i = 0; i < count; ++i)
        list.append(QString::number(first + i));
    return list;
}

void serve(FixtureServer& server, const FixtureThread& thread)
{
    for (int page = 0; page < thread.pageIds.size(); ++page) {
        FixtureServer::Response response;
        response.contentType = "text/html";
        response.body = ForumFixture::renderPage(thread, page);
        server.setResponse(thread.address(page), response);
    }
}

// Fetches every page, at most `atOnce` at a time, each on its own kept-alive
// connection (the manager keeps up to six per server).
double rawFetch(quint16 port, const FixtureThread& thread, int atOnce)
{
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port));
    QElapsedTimer timer;
    timer.start();
    qint64 bytes = 0;
    int next = 0;
    int running = 0;
    QEventLoop loop;
    std::function<void()> startNext = [&] {
        while (running < atOnce && next < thread.pageIds.size()) {
            QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(thread.address(next++))));
            ++running;
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
                bytes += reply->readAll().size();
                if (reply->error() != QNetworkReply::NoError)
                    std::fprintf(stderr, "raw fetch failed: %s\n",
                                 qPrintable(reply->errorString()));
                reply->deleteLater();
                --running;
                startNext();
                if (running == 0)
                    loop.quit();
            });
        }
    };
    startNext();
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (bytes == 0)
        std::fprintf(stderr, "raw fetch got nothing\n");
    return seconds;
}

// The processor time of the children that ended so far, in seconds.
double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long childPeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

double runCli(const QString& cli, quint16 port, const QString& address, const QString& library,
              int pagesAtOnce, const QStringList& more = {QStringLiteral("--no-pictures")},
              QString* err = nullptr)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:%1").arg(port));
    env.remove(QStringLiteral("no_proxy"));
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);
    QElapsedTimer timer;
    timer.start();
    process.start(cli, QStringList{QStringLiteral("download"), address, QStringLiteral("--library"), library,
                                   QStringLiteral("--parallel"), QString::number(pagesAtOnce)} +
                           more);
    process.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const QByteArray said = process.readAllStandardError();
    if (err)
        *err = QString::fromUtf8(said);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        std::fprintf(stderr, "velmora-cli failed (%d): %s\n", process.exitCode(),
                     said.right(2000).constData());
    return seconds;
}

// Fetches every address in order over one kept-alive connection to the
// proxy, one request after another, as curl would: the time a download
// that waits for each answer in turn would take.
double sequentialFetch(quint16 port, const QStringList& addresses)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000)) {
        std::fprintf(stderr, "sequential fetch: no connection\n");
        return 0;
    }
    QElapsedTimer timer;
    timer.start();
    QByteArray buffer;
    for (const QString& address : addresses) {
        const QUrl url(address);
        socket.write("GET " + url.toEncoded() + " HTTP/1.1\r\nHost: " + url.host().toLatin1() +
                     "\r\nReferer: http://bbs.tianya.cn/\r\nConnection: keep-alive\r\n\r\n");
        qsizetype headEnd = -1;
        qint64 length = -1;
        for (;;) {
            if (headEnd < 0 && (headEnd = buffer.indexOf("\r\n\r\n")) >= 0) {
                const QByteArray head = buffer.left(headEnd).toLower();
                const qsizetype at = head.indexOf("content-length:");
                length = at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            }
            if (headEnd >= 0 && buffer.size() >= headEnd + 4 + length) {
                buffer.remove(0, headEnd + 4 + length);
                break;
            }
            if (!socket.waitForReadyRead(30000)) {
                std::fprintf(stderr, "sequential fetch: %s did not answer\n", qPrintable(address));
                return 0;
            }
            buffer += socket.readAll();
        }
    }
    return timer.nsecsElapsed() / 1e9;
}

// (d): pages whose every fifth post shows a picture of 50–200 KB, as the
// forum writes them (a placeholder, the real address in original), at each
// latency: the pages and then the pictures fetched one after another,
// against velmora-cli download with its pictures (and without them).
void picturesRun(const QString& cli, FixtureServer& server, const std::function<void(int)>& setLatency,
                 const QTemporaryDir& dir, int pages)
{
    const int postsPerPage = 20;
    FixtureThread thread =
        FixtureThread::make(QStringLiteral("基准测试图片帖"), ids(1, pages), postsPerPage, 3);
    thread.board = QStringLiteral("pictures");
    std::srand(7);
    qint64 pictureBytes = 0;
    QStringList everything;
    for (int page = 0; page < pages; ++page)
        everything.append(thread.address(page));
    for (int page = 0; page < pages; ++page) {
        for (int i = 0; i < postsPerPage; ++i) {
            FixturePost& post = thread.pages[page][i];
            if (i % 5 != 0) {
                post.body = QStringLiteral("　　没有图片的一帖。<br>");
                continue;
            }
            FixtureServer::Response picture;
            picture.contentType = "image/jpeg";
            // A JPEG header that the size check reads, then its bytes.
            picture.body = PictureBytes::jpeg(640, 480);
            picture.body += QByteArray(50 * 1024 + std::rand() % (150 * 1024), 'j');
            pictureBytes += picture.body.size();
            const QString address =
                QStringLiteral("http://img3.laibafile.cn/bench/%1_%2.jpg").arg(page).arg(i);
            everything.append(address);
            server.setResponse(address, picture);
            post.body = QStringLiteral(
                            "<img src=\"http://static.tianya.cn/img/loading.gif\" original=\"%1\">")
                            .arg(address);
        }
    }
    serve(server, thread);
    const int pictures = int(everything.size()) - pages;
    std::printf("\n(d) %d pages with %d pictures (%.1f MB): (s) the pages then the pictures one after"
                " another over one connection, velmora-cli download 4 pages at once without and"
                " with pictures\n",
                pages, pictures, pictureBytes / 1e6);
    std::printf("latency |  (s) sequential | pictures off | pictures on (ratio to s) | most pictures"
                " at once | stored\n");
    int row = 0;
    for (const int latency : {20, 0}) {
        ++row;
        setLatency(latency);
        const double sequential = sequentialFetch(server.serverPort(), everything);
        const double off = runCli(cli, server.serverPort(), thread.address(0),
                                  dir.filePath(QStringLiteral("no-pictures-%1.mdb").arg(row)), 4,
                                  {QStringLiteral("--no-pictures")});
        server.clearRequests();
        QString err;
        const double on = runCli(cli, server.serverPort(), thread.address(0),
                                 dir.filePath(QStringLiteral("pictures-%1.mdb").arg(row)), 4, {}, &err);
        const QString stored = err.section(QStringLiteral("pictures: "), -1).section(QLatin1Char('\n'), 0, 0);
        std::printf("%4d ms | %8.2f s      | %7.2f s    | %7.2f s  (%.2fx s)       | %d"
                    "                   | %s\n",
                    latency, sequential, off, on, on / sequential,
                    server.mostAtOnce(QStringLiteral("http://img3.laibafile.cn/")), qPrintable(stored));
        std::fflush(stdout);
    }
    std::printf("goal: pictures on at most 0.5x (s) at 20 ms\n");
}

// The two figures the download is held to, for one build of the companion:
// its work per page (a thread of 100 pages at no latency, four at once,
// whole run and processor time) and the pages-only download at 20 ms four
// at once against the sequential fetch (a). Each is the best of a few runs,
// the machine being shared.
struct Goals
{
    double msPerPage = 1e9;
    double cpuMsPerPage = 1e9;
    double ratioAt20 = 1e9;
};

Goals measureGoals(const QString& cli, quint16 port, const FixtureThread& shortThread,
                   const FixtureThread& thread, const QTemporaryDir& dir, const QString& name,
                   const std::function<void(int)>& setLatency, int runs)
{
    // Every run writes a library of its own: a library written before would
    // make it an update.
    static int libraries = 0;
    Goals goals;
    const int pages = int(shortThread.pageIds.size());
    setLatency(0);
    for (int run = 0; run < runs; ++run) {
        const QString library = dir.filePath(QStringLiteral("goal-%1-%2.mdb").arg(name).arg(++libraries));
        const double cpuBefore = childCpuSeconds();
        const double seconds = runCli(cli, port, shortThread.address(0), library, 4);
        goals.msPerPage = std::min(goals.msPerPage, seconds * 1000 / pages);
        goals.cpuMsPerPage =
            std::min(goals.cpuMsPerPage, (childCpuSeconds() - cpuBefore) * 1000 / pages);
    }
    setLatency(20);
    for (int run = 0; run < runs; ++run) {
        const double raw = rawFetch(port, thread, 1);
        const QString library =
            dir.filePath(QStringLiteral("goal-%1-20ms-%2.mdb").arg(name).arg(++libraries));
        const double cli4 = runCli(cli, port, thread.address(0), library, 4);
        goals.ratioAt20 = std::min(goals.ratioAt20, cli4 / raw);
    }
    setLatency(0);
    return goals;
}

void printGoals(const char* name, const Goals& goals)
{
    std::printf("  %-7s | %6.2f ms a page (%5.2f ms processor) | %5.2fx the sequential fetch\n",
                name, goals.msPerPage, goals.cpuMsPerPage, goals.ratioAt20);
}

// The goals, then (a), (a4), (b1), (b4), (e) at every latency, then (c);
// false when only the goals were asked for.
bool pagesRun(const QString& cli, FixtureServer& server, const std::function<void(int)>& setLatency,
              const QTemporaryDir& dir, const Options& options)
{
    const quint16 port = server.serverPort();
    std::printf("fixture: %d pages of %d posts, short thread %d pages\n", options.pages,
                options.postsPerPage, options.shortPages);
    FixtureThread thread = FixtureThread::make(QStringLiteral("基准测试长帖"),
                                               ids(1, options.pages), options.postsPerPage, 1);
    serve(server, thread);
    FixtureThread shortThread = FixtureThread::make(
        QStringLiteral("基准测试短帖"), ids(1, options.shortPages), options.postsPerPage, 2);
    shortThread.board = QStringLiteral("short");
    serve(server, shortThread);

    // VELMORA_BENCH_BEFORE names an earlier build of the companion, timed
    // beside this one.
    const QString before = qEnvironmentVariable("VELMORA_BENCH_BEFORE");
    std::printf("goals: our work at most 3 ms a page (%d pages of %d posts, 0 ms latency); the "
                "pages-only download at 20 ms at most 0.4x the sequential fetch (%d pages)\n",
                options.shortPages, options.postsPerPage, options.pages);
    for (int round = 0; round < 2; ++round) {
        if (!before.isEmpty())
            printGoals("before", measureGoals(before, port, shortThread, thread, dir,
                                              QStringLiteral("before"), setLatency, 1));
        printGoals("now", measureGoals(cli, port, shortThread, thread, dir, QStringLiteral("now"),
                                       setLatency, 1));
        std::fflush(stdout);
    }
    std::printf("\n");
    if (!qEnvironmentVariableIsEmpty("VELMORA_BENCH_GOALS_ONLY"))
        return false;

    const double shortRun =
        runCli(cli, port, shortThread.address(0), dir.filePath(QStringLiteral("short.mdb")), 4);
    const long shortPeak = childPeakKb();
    std::printf("short thread: %.2f s, peak memory %.1f MB\n\n", shortRun, shortPeak / 1024.0);

    const LaterThread later = LaterThread::make(QStringLiteral("基准测试新版长帖"), options.pages,
                                                options.postsPerPage, 5);
    LaterForumFixture::serve(server, later);

    std::printf("latency |  (a) raw | (a4) raw 4 at once |   (b1) cli 1 at once |   (b4) cli 4 at once"
                " | (e) later layout, 4 at once\n");
    QString library;
    int row = 0;
    for (const int latency : std::as_const(options.latencies)) {
        ++row;
        setLatency(latency);
        const double a = rawFetch(port, thread, 1);
        const double a4 = rawFetch(port, thread, 4);
        const double b1 = runCli(cli, port, thread.address(0),
                                 dir.filePath(QStringLiteral("one-%1.mdb").arg(row)), 1);
        library = dir.filePath(QStringLiteral("four-%1.mdb").arg(row));
        const double b4 = runCli(cli, port, thread.address(0), library, 4);
        const double e = runCli(cli, port, later.address(1),
                                dir.filePath(QStringLiteral("later-%1.mdb").arg(row)), 4);
        std::printf("%4d ms | %6.2f s | %6.2f s  (%.2fx) | %6.2f s  (%.2fx raw) | %6.2f s  (%.2fx raw)"
                    " | %6.2f s  (%.2fx b4)\n",
                    latency, a, a4, a4 / a, b1, b1 / a, b4, b4 / a, e, e / b4);
        std::fflush(stdout);
    }
    const long longPeak = childPeakKb();
    std::printf("goal: (b4) under 0.5x raw at 20 ms\n");
    std::printf("peak memory: %d pages %.1f MB, %d pages %s %.1f MB\n", options.shortPages,
                shortPeak / 1024.0, options.pages,
                longPeak > shortPeak ? "=" : "<=", longPeak / 1024.0);

    std::printf("(c) update after two more pages appeared, 4 at once\n");
    thread.addPages(ids(options.pages + 1, 2), options.postsPerPage, 1);
    serve(server, thread);
    server.clearRequests();
    const double c = runCli(cli, port, thread.address(0), library, 4);
    const QStringList asked = server.requests();
    QStringList names;
    for (const QString& url : asked)
        names.append(url.section(QLatin1Char('/'), -1));
    std::printf("  %.2f s, pages fetched: %s\n", c, qPrintable(names.join(QStringLiteral(", "))));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    const QStringList args = app.arguments();
    if (args.size() > 1)
        options.pages = args.at(1).toInt();
    if (args.size() > 2) {
        options.latencies.clear();
        for (const QString& latency : args.mid(2))
            options.latencies.append(latency.toInt());
    }
    // VELMORA_BENCH_CLI times another build of the companion instead.
    const QString cli = qEnvironmentVariableIsEmpty("VELMORA_BENCH_CLI")
                            ? QStringLiteral(VELMORA_CLI_PATH)
                            : qEnvironmentVariable("VELMORA_BENCH_CLI");

    // The server answers from its own thread so that the client side alone
    // is measured.
    QThread serverThread;
    auto* server = new FixtureServer;
    server->moveToThread(&serverThread);
    serverThread.start();
    bool listening = false;
    QMetaObject::invokeMethod(server, &FixtureServer::start, Qt::BlockingQueuedConnection,
                              &listening);
    if (!listening) {
        std::fprintf(stderr, "cannot listen on the loopback address\n");
        return 1;
    }
    const std::function<void(int)> setLatency = [server](int latency) {
        QMetaObject::invokeMethod(
            server, [server, latency] { server->setLatency(latency); },
            Qt::BlockingQueuedConnection);
    };
    const auto stopServer = [&] {
        QMetaObject::invokeMethod(
            server,
            [server] {
                server->close();
                delete server;
            },
            Qt::BlockingQueuedConnection);
        serverThread.quit();
        serverThread.wait();
    };
    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("VELMORA_BENCH_KEEP"));
    if (!dir.autoRemove())
        std::printf("libraries kept in %s\n", qPrintable(dir.path()));

    const bool picturesOnly = !qEnvironmentVariableIsEmpty("VELMORA_BENCH_PICTURES_ONLY");
    const bool goOn = picturesOnly || pagesRun(cli, *server, setLatency, dir, options);
    if (goOn && (picturesOnly || !qEnvironmentVariableIsEmpty("VELMORA_BENCH_PICTURES")))
        picturesRun(cli, *server, setLatency, dir, std::min(options.pages, 100));

    stopServer();
    return 0;
}
