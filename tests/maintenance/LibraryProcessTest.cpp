// velmora-cli create, compact and backup as separate processes: killed at
// random moments they leave a library with every row it had, and the next
// run of the same command leaves nothing behind but its result; compaction
// by one program never costs another program a write.
#include "support/CliProcess.h"
#include "CommandsFixture.h"

#include "store/Database.h"
#include "store/Library.h"
#include "support/ChineseLocale.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <random>

namespace {

CliProcessRun runCliProcess(const QStringList& args)
{
    return runCliProcess(QStringLiteral(VELMORA_CLI_PATH), args);
}

// Runs velmora-cli and kills it (SIGKILL) after the delay unless it ended
// first; true when it was killed.
bool runAndKill(const QStringList& args, int delayMs)
{
    QProcess process;
    process.setProcessEnvironment(inChinese());
    process.start(QStringLiteral(VELMORA_CLI_PATH), args);
    if (!process.waitForStarted(60000))
        return false;
    if (process.waitForFinished(delayMs))
        return false;
    process.kill();
    process.waitForFinished(60000);
    return true;
}

class LibraryProcessTest : public CommandsFixture
{
protected:
    // A library of some megabytes with a deleted thread, so that compaction
    // has work to do and takes a while.
    void SetUp() override
    {
        QList<QPair<QString, QString>> threads;
        for (int t = 0; t < 6; ++t)
            threads.append({QStringLiteral("天涯帖子 %1").arg(t), QStringLiteral("楼主%1").arg(t % 3)});
        library = makeLibrary(QStringLiteral("lib.mdb"), threads, 400, 1500);
        auto db = Database::open(library, false);
        db->execute(QStringLiteral("DELETE FROM tblTopics WHERE ID = 2"));
        db.reset();
        original = fingerprint(library);
        ASSERT_FALSE(original.isEmpty());
    }

    // What the library holds, row by row; empty when it does not open as a
    // sound library.
    static QByteArray fingerprint(const QString& path)
    {
        const std::unique_ptr<Library> library = Library::open(path);
        if (!library || library->isDamaged())
            return QByteArray();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const char* sql : {"SELECT ID, FTitle, FAuthor, Furl FROM tblTopics ORDER BY ID",
                                "SELECT ID, FPostTitle, FPostContent, TopicID, FPosturl, FRead "
                                "FROM tblArticles ORDER BY ID",
                                "SELECT ID, CatName, Parent FROM Category ORDER BY ID"}) {
            for (Query rows = library->database().query(QString::fromLatin1(sql)); !rows.eof(); rows.next()) {
                for (int c = 0; c < rows.columnCount(); ++c)
                    hash.addData(rows.value(c).toString().toUtf8() + '\x1f');
                hash.addData("\x1e");
            }
        }
        return hash.result();
    }

    // How long a whole run takes here, to spread the kills over it.
    static int durationMs(const QStringList& args)
    {
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(runCliProcess(args).status, 0);
        return int(timer.elapsed());
    }

    QString library;
    QByteArray original;
    std::mt19937 random{20260416};
};

TEST_F(LibraryProcessTest, KilledCompactionLeavesEveryRowAndTheNextOneCleansUp)
{
    const QStringList args = {QStringLiteral("compact"), QStringLiteral("--library"), library};
    const QByteArray pristine = bytes(library);
    const int span = durationMs(args) + 10;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        {
            QFile file(library);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(pristine);
        }
        runAndKill(args, std::uniform_int_distribution<int>(0, span)(random));

        EXPECT_EQ(fingerprint(library), original);
        const CliProcessRun next = runCliProcess(args);
        EXPECT_EQ(next.status, 0) << next.err.toStdString();
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
        EXPECT_EQ(fingerprint(library), original);
    }
}

TEST_F(LibraryProcessTest, KilledBackupLeavesNoHalfCopyAndTheNextOneCleansUp)
{
    const int span = durationMs({QStringLiteral("backup"), dir.path(QStringLiteral("timing.mdb")),
                                 QStringLiteral("--library"), library}) + 10;
    QFile::remove(dir.path(QStringLiteral("timing.mdb")));
    const QByteArray before = bytes(library);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const QString killed = dir.path(QStringLiteral("killed %1.mdb").arg(round));
        const QString next = dir.path(QStringLiteral("备份 %1.mdb").arg(round));
        runAndKill({QStringLiteral("backup"), killed, QStringLiteral("--library"), library},
                   std::uniform_int_distribution<int>(0, span)(random));

        EXPECT_EQ(bytes(library), before);
        // A backup is there whole, or not at all.
        if (QFile::exists(killed)) {
            EXPECT_EQ(fingerprint(killed), original);
        }
        const CliProcessRun finished =
            runCliProcess({QStringLiteral("backup"), next, QStringLiteral("--library"), library});
        EXPECT_EQ(finished.status, 0) << finished.err.toStdString();
        EXPECT_EQ(fingerprint(next), original);

        QStringList expected = {QStringLiteral("lib.mdb"), QFileInfo(next).fileName()};
        if (QFile::exists(killed))
            expected.append(QFileInfo(killed).fileName());
        expected.sort();
        EXPECT_EQ(folderEntries(), expected);
        QFile::remove(killed);
        QFile::remove(next);
    }
}

TEST_F(LibraryProcessTest, KilledCreationLeavesNoHalfLibraryAndTheNextOneCleansUp)
{
    QFile::remove(library);
    const QStringList args = {QStringLiteral("create"), library};
    const int span = durationMs(args) + 10;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(library);
        runAndKill(args, std::uniform_int_distribution<int>(0, span)(random));

        // The library is there whole, or not at all.
        const bool existed = QFile::exists(library);
        if (existed) {
            EXPECT_EQ(counts(library), QStringLiteral("0/0/0"));
        }
        const CliProcessRun next = runCliProcess(args);
        if (existed) {
            EXPECT_TRUE(next.err.contains(QLatin1String("already exists"))) << next.err.toStdString();
        } else {
            EXPECT_EQ(next.status, 0) << next.err.toStdString();
        }
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
        EXPECT_EQ(counts(library), QStringLiteral("0/0/0"));
    }
}

TEST_F(LibraryProcessTest, CompactionByAnotherProcessKeepsEveryWriteOfAnOpenConnection)
{
    // This connection stands for the window, or a download, that has the
    // library open while the companion compacts it.
    auto open = Database::open(library, false);
    const qint64 sizeBefore = QFileInfo(library).size();
    QProcess compaction;
    compaction.setProcessEnvironment(inChinese());
    compaction.start(QStringLiteral(VELMORA_CLI_PATH),
                     {QStringLiteral("compact"), QStringLiteral("--library"), library});
    ASSERT_TRUE(compaction.waitForStarted(60000));
    QStringList written;
    int refused = 0;
    auto write = [&] {
        const QString title = QStringLiteral("压缩时写入 %1").arg(written.size() + refused);
        try {
            open->execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor) VALUES (?, '网友')"), {title});
            written.append(title);
        } catch (const StoreFailure&) {
            ++refused; // a write that fails says so; none may vanish
        }
    };
    while (!compaction.waitForFinished(5))
        write();
    ASSERT_EQ(compaction.exitCode(), 0) << compaction.readAllStandardError().toStdString();
    for (int i = 0; i < 3; ++i)
        write();
    open->execute(QStringLiteral("UPDATE tblArticles SET FRead = 1 WHERE ID = (SELECT max(ID) FROM tblArticles)"));
    open.reset();

    EXPECT_LT(QFileInfo(library).size(), sizeBefore);
    auto fresh = Database::open(library, true);
    QStringList stored;
    for (Query rows = fresh->query(QStringLiteral("SELECT FTitle FROM tblTopics WHERE FTitle LIKE '压缩时写入%' ORDER BY ID"));
         !rows.eof(); rows.next())
        stored.append(rows.text(0));
    EXPECT_EQ(stored, written) << refused << " writes were refused";
    EXPECT_EQ(fresh->query(QStringLiteral("SELECT FRead FROM tblArticles ORDER BY ID DESC LIMIT 1")).integer(0), 1);
}

} // namespace
