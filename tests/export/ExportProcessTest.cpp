// velmora-cli export as a separate process: killed while it writes, it
// leaves at most a temporary file that the next export in that folder
// removes, and the book or text at its path is the earlier one or the new
// one, whole; a temporary that a running program still owns stays.
#include "support/CliProcess.h"
#include "EpubArchive.h"
#include "ExportLibrary.h"

#include "export/ExportFile.h"
#include "store/StagingFile.h"
#include "support/ChineseLocale.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr int kPages = 24;
const QByteArray kEarlier = QByteArrayLiteral("an earlier export the user keeps");

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

CliProcessRun runCliProcess(const QStringList& args)
{
    return runCliProcess(QStringLiteral(VELMORA_CLI_PATH), args);
}

class ExportProcessTest : public ::testing::Test
{
protected:
    // A long thread, long enough that an export takes a while: pages of
    // the forum's layout whose posts run to several paragraphs.
    void SetUp() override
    {
        QList<QString> pages;
        for (int page = 0; page < kPages; ++page)
            pages.append(QString::number(72000 + page));
        FixtureThread thread =
            FixtureThread::make(QStringLiteral("【连载】一个人的江湖"), pages, 100, 5);
        for (QList<FixturePost>& posts : thread.pages) {
            for (FixturePost& post : posts)
                post.body += QStringLiteral(
                                 "　　那年冬天，雪下得很大，镇上的人都说这是三十年来没有过的。<br>")
                                 .repeated(12);
        }
        threadId = store.storeThread(thread);
        library = store.path(QStringLiteral("library.mdb"));
    }

    QStringList exportArgs(const QString& book, bool epub) const
    {
        return {QStringLiteral("export"),
                QString::number(threadId),
                QStringLiteral("--library"),
                library,
                epub ? QStringLiteral("--epub") : QStringLiteral("--txt"),
                book,
                QStringLiteral("--all")};
    }

    // Whether the folder holds an export's temporary file.
    bool holdsTemporary() const
    {
        const QStringList names = store.files();
        return std::any_of(names.begin(), names.end(), [](const QString& name) {
            return StagingFile::isTemporaryName(name, ExportFile::kKind);
        });
    }

    static bool isWholeExport(const QString& path, bool epub)
    {
        if (!epub)
            return QString::fromUtf8(contentOf(path)).trimmed().endsWith(QStringLiteral("过的。"));
        const EpubArchive book(path);
        return book.isOpen() && book.chapters().size() == kPages;
    }

    ExportLibrary store;
    qint32 threadId = 0;
    QString library;
};

TEST_F(ExportProcessTest, AKilledExportLeavesNothingThatTheNextOneDoesNotRemove)
{
    std::mt19937 random(20260419);
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(runCliProcess(exportArgs(store.path(QStringLiteral("timing.epub")), true)).status, 0);
    const int span = int(timer.elapsed());
    ASSERT_TRUE(QFile::remove(store.path(QStringLiteral("timing.epub"))));

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const bool epub = round % 2 == 0;
        const QString book =
            store.path(epub ? QStringLiteral("江湖.epub") : QStringLiteral("江湖.txt"));
        {
            QFile earlier(book);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
            earlier.write(kEarlier);
        }
        const QStringList before = store.files();

        QProcess process;
        process.setProcessEnvironment(inChinese());
        process.start(QStringLiteral(VELMORA_CLI_PATH), exportArgs(book, epub));
        ASSERT_TRUE(process.waitForStarted(60000));
        // Killed only once it is writing, at a later moment each round.
        bool writing = false;
        while (!(writing = holdsTemporary()) && process.state() == QProcess::Running)
            QThread::msleep(1);
        ASSERT_TRUE(writing) << "the export ended before it could be killed";
        if (!process.waitForFinished(std::uniform_int_distribution<int>(0, span)(random))) {
            process.kill();
            process.waitForFinished(60000);
        }

        // The earlier file, or the new one whole: never half of one.
        const QByteArray left = contentOf(book);
        EXPECT_TRUE(left == kEarlier || isWholeExport(book, epub));
        for (const QString& name : store.files())
            EXPECT_TRUE(before.contains(name) ||
                        StagingFile::isTemporaryName(name, ExportFile::kKind))
                << name.toStdString();

        const CliProcessRun next = runCliProcess(exportArgs(book, epub));
        EXPECT_EQ(next.status, 0) << next.err.toStdString();
        EXPECT_TRUE(isWholeExport(book, epub));
        EXPECT_EQ(store.files(), before);
    }
}

TEST_F(ExportProcessTest, ATemporaryThatARunningProgramOwnsStays)
{
    const QString book = store.path(QStringLiteral("江湖.epub"));
    // Left by an export that was killed: nobody holds it.
    const QString leftover = store.path(QStringLiteral("江湖.epub.export-3w5e1.tmp"));
    // A backup's temporary is the backup's to clear.
    const QString otherKind = store.path(QStringLiteral("江湖.epub.backup-3w5e1.tmp"));
    for (const QString& path : {leftover, otherKind}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK\x03\x04 half a book");
    }
    {
        // Another export still writing, in this live process.
        const StagingFile running(book, ExportFile::kKind);
        ASSERT_TRUE(QFile::exists(running.path()));

        const CliProcessRun finished = runCliProcess(exportArgs(book, true));

        EXPECT_EQ(finished.status, 0) << finished.err.toStdString();
        EXPECT_TRUE(isWholeExport(book, true));
        EXPECT_TRUE(QFile::exists(running.path()));
        EXPECT_FALSE(QFile::exists(leftover));
        EXPECT_TRUE(QFile::exists(otherKind));
    }
    QFile::remove(otherKind);
    EXPECT_EQ(store.files(),
              (QStringList{QStringLiteral("library.mdb"), QStringLiteral("江湖.epub")}));
}

} // namespace
