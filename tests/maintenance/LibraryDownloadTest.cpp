// velmora-cli download into library files left in a bad state: an empty file
// that a cut short creation left is replaced by a new library, and a damaged
// library is never written.
#include "CommandsFixture.h"
#include "fixture/FixtureServer.h"
#include "fixture/ForumFixture.h"

#include "store/Database.h"
#include "support/LibraryDamage.h"

#include "cli/Cli.h"

#include <QFile>
#include <QHash>
#include <QTextStream>

namespace {

struct Downloaded
{
    int status = -1;
    QString err;
};

class LibraryDownloadTest : public CommandsFixture
{
protected:
    // The assertion ends the set-up when the server cannot start, and googletest then skips the
    // test body. Each page is registered under the thread's own address, so the server can answer
    // in the forum's place.
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        for (int p = 0; p < thread.pageIds.size(); ++p) {
            FixtureServer::Response response;
            response.body = ForumFixture::renderPage(thread, p);
            server.setResponse(thread.address(p), response);
        }
    }

    // The companion's download, in this process, through the fixture
    // server as the proxy of the environment.
    Downloaded download(const QString& library)
    {
        // Naming the fixture server as http_proxy brings requests for the forum's addresses to it.
        // Both spellings of no_proxy are cleared, since either could exempt the host. The
        // environment belongs to the whole process, so the three values are saved first and put
        // back after the run.
        const QByteArray proxy = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()).toLatin1();
        QHash<const char*, QByteArray> saved;
        for (const char* name : {"http_proxy", "no_proxy", "NO_PROXY"})
            saved.insert(name, qgetenv(name));
        qputenv("http_proxy", proxy);
        qunsetenv("no_proxy");
        qunsetenv("NO_PROXY");
        QString out;
        Downloaded result;
        QTextStream outStream(&out);
        QTextStream errStream(&result.err);
        result.status = runCli({QStringLiteral("download"), thread.address(0), QStringLiteral("--library"), library},
                               outStream, errStream);
        errStream.flush();
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            // qgetenv gives an empty array for a variable that is not set, so an empty saved value
            // is restored by unsetting it.
            if (it.value().isEmpty())
                qunsetenv(it.key());
            else
                qputenv(it.key(), it.value());
        }
        return result;
    }

    FixtureServer server;
    FixtureThread thread = FixtureThread::make(QStringLiteral("坏库测试"), {QStringLiteral("21"), QStringLiteral("22")}, 3, 5);
};

TEST_F(LibraryDownloadTest, AnEmptyFileAtTheLibraryPathBecomesANewLibrary)
{
    const QString library = dir.path(QStringLiteral("cut-short.mdb"));
    // Opening for writing creates a file of zero bytes, and the temporary QFile closes it at the
    // end of this statement, before the download starts.
    QFile(library).open(QIODevice::WriteOnly);

    const Downloaded result = download(library);

    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    // One thread, and two pages of three posts make six.
    EXPECT_EQ(counts(library), QStringLiteral("1/6/0"));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("cut-short.mdb")});
}

TEST_F(LibraryDownloadTest, NothingIsWrittenIntoADamagedLibrary)
{
    const QString library = makeLibrary(QStringLiteral("lib.mdb"), {{QStringLiteral("旧帖"), QStringLiteral("楼主")}}, 60, 1500);
    const LibraryDamage damage = LibraryDamage::onLeaves(library, QStringLiteral("tblArticles"), 2);
    ASSERT_EQ(damage.pages.size(), 2);
    // Read after the damage was done, so the comparison below shows what the download changed and
    // not what the damage did.
    const QByteArray damaged = bytes(library);

    const Downloaded result = download(library);

    EXPECT_NE(result.status, 0);
    EXPECT_TRUE(result.err.contains(QLatin1String("is damaged"))) << result.err.toStdString();
    EXPECT_EQ(bytes(library), damaged);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

} // namespace
