// velmora-cli download as a separate process, through http_proxy.
#include "TempDir.h"
#include "fixture/FixtureServer.h"
#include "fixture/ForumFixture.h"

#include "store/DbHelper.h"

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

struct CliResult
{
    int exitCode = -1;
    QString err;
};

CliResult runCli(FixtureServer& server, const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
    env.remove(QStringLiteral("no_proxy"));
    env.remove(QStringLiteral("NO_PROXY"));
    process.setProcessEnvironment(env);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start(QStringLiteral(VELMORA_CLI_PATH), args);
    loop.exec(); // the server answers from this loop
    CliResult result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace

TEST(DownloadCli, DownloadsIntoANewLibraryAndUpdatesIt)
{
    TempDir dir;
    FixtureServer server;
    ASSERT_TRUE(server.start());
    FixtureThread thread = FixtureThread::make(QStringLiteral("命令行"), {QStringLiteral("11"), QStringLiteral("12")}, 3, 7);
    auto serve = [&] {
        for (int p = 0; p < thread.pageIds.size(); ++p) {
            FixtureServer::Response r;
            r.body = ForumFixture::renderPage(thread, p);
            server.setResponse(thread.address(p), r);
        }
    };
    serve();
    const QString library = dir.path(QStringLiteral("new.mdb"));

    CliResult first = runCli(server, {QStringLiteral("download"), thread.address(0), QStringLiteral("--library"), library});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();

    thread.addPages({QStringLiteral("13")}, 2, 7);
    serve();
    server.clearRequests();
    CliResult second = runCli(server, {QStringLiteral("download"), thread.address(0), QStringLiteral("--library"), library});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(server.requests(), QStringList({thread.address(0), thread.address(1), thread.address(2)}));

    DbHelper store;
    ASSERT_TRUE(store.OpenLibrary(library));
    Query posts = store.library().query(QStringLiteral("SELECT count(*) FROM tblArticles"));
    EXPECT_EQ(posts.integer(0), 3 + 3 + 2);
}

TEST(DownloadCli, FailureIsPrintedAndGivesNonZeroStatus)
{
    TempDir dir;
    FixtureServer server;
    ASSERT_TRUE(server.start());
    const QString address = ForumFixture::threadAddress(QStringLiteral("free"), QStringLiteral("404"));
    CliResult result = runCli(server, {QStringLiteral("download"), address, QStringLiteral("--library"),
                                       dir.path(QStringLiteral("x.mdb"))});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains(address)) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("HTTP 404"))) << result.err.toStdString();
}
