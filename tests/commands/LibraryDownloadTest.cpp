// velmora-cli download into library files left in a bad state: an empty file
// that a cut short creation left is replaced by a new library, and a damaged
// library is never written.
#include "CommandsFixture.h"
#include "fixture/FixtureServer.h"
#include "fixture/ForumFixture.h"

#include "store/Database.h"
#include "support/LibraryDamage.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct Downloaded
{
    // Stays -1 when the process crashes. That would also pass a "not zero" check, so the damaged
    // library test looks at the error text as well.
    int status = -1;
    QString err;
};

// Runs the real command line program against a local server that answers with the pages of one
// made-up thread.
class LibraryDownloadTest : public CommandsFixture
{
protected:
    void SetUp() override
    {
        // The server must be listening before download() puts its port into the proxy address.
        ASSERT_TRUE(server.start());
        for (int p = 0; p < thread.pageIds.size(); ++p) {
            FixtureServer::Response response;
            response.body = ForumFixture::renderPage(thread, p);
            server.setResponse(thread.address(p), response);
        }
    }

    Downloaded download(const QString& library)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The thread's address is not local, so the program is sent to the test server through the
        // proxy setting. The no_proxy variables are removed because an inherited value could
        // bypass it.
        env.insert(QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
        env.remove(QStringLiteral("no_proxy"));
        env.remove(QStringLiteral("NO_PROXY"));
        process.setProcessEnvironment(env);
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        // A program that cannot start never emits finished, and without this connection the loop
        // would wait forever.
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        process.start(QStringLiteral(VELMORA_CLI_PATH),
                      {QStringLiteral("download"), thread.address(0), QStringLiteral("--library"), library});
        loop.exec(); // the server answers from this loop
        Downloaded result;
        if (process.exitStatus() == QProcess::NormalExit)
            result.status = process.exitCode();
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    FixtureServer server;
    FixtureThread thread = FixtureThread::make(QStringLiteral("坏库测试"), {QStringLiteral("21"), QStringLiteral("22")}, 3, 5);
};

TEST_F(LibraryDownloadTest, AnEmptyFileAtTheLibraryPathBecomesANewLibrary)
{
    const QString library = dir.path(QStringLiteral("cut-short.mdb"));
    // The temporary QFile is destroyed at the end of the statement, leaving a closed file of zero
    // bytes.
    QFile(library).open(QIODevice::WriteOnly);

    const Downloaded result = download(library);

    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(counts(library), QStringLiteral("1/6/0"));
    // No temporary or side file may remain next to the new library.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("cut-short.mdb")});
}

TEST_F(LibraryDownloadTest, NothingIsWrittenIntoADamagedLibrary)
{
    const QString library = makeLibrary(QStringLiteral("lib.mdb"), {{QStringLiteral("旧帖"), QStringLiteral("楼主")}}, 60, 1500);
    const LibraryDamage damage = LibraryDamage::onLeaves(library, QStringLiteral("tblArticles"), 2);
    // Makes sure the damage was really done; otherwise the download would be tried on a sound
    // library.
    ASSERT_EQ(damage.pages.size(), 2);
    // Read after the damage, so the later comparison shows only what the download changed.
    const QByteArray damaged = bytes(library);

    const Downloaded result = download(library);

    EXPECT_NE(result.status, 0);
    EXPECT_TRUE(result.err.contains(QLatin1String("is damaged"))) << result.err.toStdString();
    EXPECT_EQ(bytes(library), damaged);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

} // namespace
