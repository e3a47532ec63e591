// velmora-cli compact, backup and delete-thread.
#include "CommandsFixture.h"

#include "cli/Cli.h"
#include "maintenance/LibraryCompactor.h"
#include "store/Database.h"
#include "support/LibraryDamage.h"

#include <QFile>
#include <QFileInfo>

namespace {

class MaintenanceCliTest : public CommandsFixture
{
protected:
    // Two threads of 40 posts each: the tests below count on 2 threads and 80 posts, and the
    // rescue test on 82 rows in total. Changing these numbers means changing the expected counts
    // too.
    void SetUp() override
    {
        library = makeLibrary(QStringLiteral("lib.mdb"), {{QStringLiteral("t1"), QStringLiteral("a")},
                                                          {QStringLiteral("t2"), QStringLiteral("b")}},
                              40, 3000);
    }

    // Runs the command inside the test process. Both texts are cleared first, so out and err hold
    // the output of the latest command alone; a test must check them before its next run.
    int run(const QStringList& args)
    {
        out.clear();
        err.clear();
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        return runCli(args, outStream, errStream);
    }

    QString library;
    QString out;
    QString err;
};

TEST_F(MaintenanceCliTest, DeleteThenCompactShrinksTheLibrary)
{
    ASSERT_EQ(run({QStringLiteral("delete-thread"), QStringLiteral("1"), QStringLiteral("--library"), library}), 0)
        << err.toStdString();
    EXPECT_EQ(counts(library), QStringLiteral("1/40/0"));
    // Measured after the deletion and before compacting, so the shrinking checked below is the
    // work of compact alone. It is also the figure that compact has to print as the old size.
    const qint64 oldSize = QFileInfo(library).size();

    ASSERT_EQ(run({QStringLiteral("compact"), QStringLiteral("--library"), library}), 0) << err.toStdString();

    const qint64 newSize = QFileInfo(library).size();
    EXPECT_LT(newSize, oldSize);
    EXPECT_EQ(out, QStringLiteral("Old Filesize: %1 bytes\nNew Filesize: %2 bytes\n").arg(oldSize).arg(newSize));
    EXPECT_EQ(counts(library), QStringLiteral("1/40/0"));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

// Two kinds of failure have their own exit status: 1 for a well-formed number that no thread has,
// 2 for an argument that is not a number. Neither may change the library.
TEST_F(MaintenanceCliTest, DeleteOfAMissingThreadFails)
{
    EXPECT_EQ(run({QStringLiteral("delete-thread"), QStringLiteral("99"), QStringLiteral("--library"), library}), 1);
    EXPECT_TRUE(err.contains(QLatin1String("no thread 99")));
    EXPECT_EQ(run({QStringLiteral("delete-thread"), QStringLiteral("x"), QStringLiteral("--library"), library}), 2);
    EXPECT_EQ(counts(library), QStringLiteral("2/80/0"));
}

TEST_F(MaintenanceCliTest, BackupWritesACopyAndRefusesAnExistingFile)
{
    const QString target = dir.path(QStringLiteral("copy.mdb"));
    const QByteArray before = bytes(library);

    ASSERT_EQ(run({QStringLiteral("backup"), target, QStringLiteral("--library"), library}), 0) << err.toStdString();
    EXPECT_EQ(counts(target), QStringLiteral("2/80/0"));
    EXPECT_EQ(bytes(library), before);

    // The copy's bytes are kept so that the second backup to the same path can be shown to leave
    // the first one untouched, besides returning 1.
    const QByteArray copy = bytes(target);
    EXPECT_EQ(run({QStringLiteral("backup"), target, QStringLiteral("--library"), library}), 1);
    EXPECT_EQ(err.trimmed(), LibraryCompactor::kExistsMessage);
    EXPECT_EQ(bytes(target), copy);
}

TEST_F(MaintenanceCliTest, CompactAndBackupRefuseAFileThatIsNoLibrary)
{
    const QString other = dir.path(QStringLiteral("other.db"));
    {
        // A sound database, but without the tables of a library, so the refusal cannot come from
        // an unreadable file. The inner block closes the connection before the bytes are read for
        // comparison.
        auto db = Database::create(other);
        db->execute(QStringLiteral("CREATE TABLE t (x)"));
    }
    const QByteArray before = bytes(other);
    EXPECT_EQ(run({QStringLiteral("compact"), QStringLiteral("--library"), other}), 1);
    EXPECT_EQ(run({QStringLiteral("backup"), dir.path(QStringLiteral("b.mdb")), QStringLiteral("--library"), other}), 1);
    EXPECT_EQ(bytes(other), before);
    EXPECT_FALSE(QFileInfo::exists(dir.path(QStringLiteral("b.mdb"))));
}

TEST_F(MaintenanceCliTest, CompactRefusesALibraryWhosePermissionsForbidWriting)
{
    // Takes the write permission from owner, group and others alike, leaving the file readable so
    // that its bytes can still be compared.
    ASSERT_TRUE(QFile::setPermissions(library, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = bytes(library);

    EXPECT_EQ(run({QStringLiteral("compact"), QStringLiteral("--library"), library}), 1);

    EXPECT_TRUE(err.contains(QLatin1String("read-only"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QLatin1String("the library file is unchanged")));
    EXPECT_EQ(bytes(library), before);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

TEST_F(MaintenanceCliTest, CreateTakesThePlaceOfAnEmptyFile)
{
    const QString path = dir.path(QStringLiteral("new.mdb"));
    QFile(path).open(QIODevice::WriteOnly);

    ASSERT_EQ(run({QStringLiteral("create"), path}), 0) << err.toStdString();
    EXPECT_EQ(counts(path), QStringLiteral("0/0/0"));
    // The same path is refused now, because the file is no longer empty: only the first create
    // found zero bytes there.
    EXPECT_NE(run({QStringLiteral("create"), path}), 0);
    EXPECT_TRUE(err.contains(QLatin1String("already exists"))) << err.toStdString();
}

// Every command on a library with garbage in the middle of its posts: none
// writes into it, each says it is damaged, and backup rescues what is readable.
TEST_F(MaintenanceCliTest, ADamagedLibraryIsNeverWrittenAndBackupRescuesIt)
{
    const LibraryDamage damage = LibraryDamage::onLeaves(library, QStringLiteral("tblArticles"), 2);
    ASSERT_EQ(damage.pages.size(), 2);
    const QByteArray damaged = bytes(library);
    const QString lib = QStringLiteral("--library");
    const struct
    {
        const char* name;
        QStringList args;
        // The exit status expected, or a negative number where any status will do, as for render;
        // its message and the library's bytes are checked all the same.
        int status;
    } cases[] = {
        {"mark-read", {QStringLiteral("mark-read"), QStringLiteral("80"), QStringLiteral("2"), lib, library, QStringLiteral("--all")}, 1},
        {"delete-thread", {QStringLiteral("delete-thread"), QStringLiteral("1"), lib, library}, 1},
        {"compact", {QStringLiteral("compact"), lib, library}, 1},
        {"render", {QStringLiteral("render"), QStringLiteral("2"), lib, library, QStringLiteral("--all"), QStringLiteral("--out"), dir.path(QStringLiteral("page.html"))}, -1},
        {"backup", {QStringLiteral("backup"), dir.path(QStringLiteral("rescued.mdb")), lib, library}, 0},
    };
    // The order matters at the end: backup is the last case, so after the loop err still holds its
    // message, which the rescue report is looked for in.
    for (const auto& c : cases) {
        const int status = run(c.args);
        if (c.status >= 0) {
            EXPECT_EQ(status, c.status) << c.name << ": " << err.toStdString();
        }
        EXPECT_TRUE(err.contains(QLatin1String("is damaged"))) << c.name << ": " << err.toStdString();
        EXPECT_EQ(bytes(library), damaged) << c.name;
    }
    UpkeepResult rescued;
    rescued.rescued = Rescue::Counts{};
    // 82 rows are 2 threads and 80 posts. If the damage cost 5 rows, the report must say 77 copied
    // and 5 unreadable, and the rescued file must count 2/75/0. Both threads survive because the
    // damage lies in tblArticles.
    rescued.rescued->copied = 82 - damage.rowsLost;
    rescued.rescued->unreadable = damage.rowsLost;
    EXPECT_TRUE(err.contains(rescued.rescueReport()))
        << err.toStdString();
    EXPECT_EQ(counts(dir.path(QStringLiteral("rescued.mdb"))),
              QStringLiteral("2/%1/0").arg(80 - damage.rowsLost));
}

} // namespace
