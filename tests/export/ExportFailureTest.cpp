/*
 * Makes exports fail and checks that each one reports the right kind of failure and leaves the
 * folder as it was. One test asks for exports that are refused because of their view or
 * destination; the other lowers the process's file size limit so that writing breaks off partway.
 * Both put an earlier file at the destination where one can stand, list the folder, run the
 * export, then compare the listing and the earlier bytes. The fixture's thread is shaped so that
 * one limit can stop a chapter and another the archive.
 */
#include "EpubArchive.h"
#include "ExportLibrary.h"

#include "export/ThreadExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

namespace {

const QByteArray kEarlier = QByteArrayLiteral("an earlier export the user keeps");

class ExportFailureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Many short pages, then a long one: small chapters that fill a
        // large archive, and one chapter larger than each of them.
        QList<QString> pages;
        for (int page = 0; page < 60; ++page)
            pages.append(QString::number(61000 + page));
        FixtureThread thread = FixtureThread::make(QStringLiteral("失败的导出"), pages, 2, 3);
        // This page gets 100 where the others get 2, which gives the one long chapter that the
        // size checks in the second failure test depend on.
        thread.addPages({QStringLiteral("61999")}, 100, 3);
        threadId = store.storeThread(thread);
    }

    // Opening for writing empties the file first, so this can be called again for the same path.
    // The file closes on return, which puts the bytes on disk before the export starts. A failed
    // ASSERT leaves just this helper, not the test that called it.
    void writeEarlier(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kEarlier);
    }

    // A file that has vanished gives a text that differs from the earlier bytes, so the comparison
    // fails and shows why.
    QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    ExportLibrary store;
    qint32 threadId = 0;
};

// Files of the process may grow only to a limit while it lives: writes past
// it fail as on a full disk, even for root.
class FileSizeLimit
{
public:
    // The limit holds for the size of each single file, not for their sum, and for the whole
    // process, so an object of this type should live no longer than the export it is meant to
    // stop.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &mSaved);
        // By default SIGXFSZ ends the process. With the signal ignored, the write past the limit
        // returns an error that the export can report. This has to come before the limit is
        // lowered.
        mHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mSaved;
        // Only the soft limit changes. The hard limit stays as it was, so the destructor may raise
        // the soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The reverse of the constructor's order: the old limit is back before the signal can end
        // the process again.
        setrlimit(RLIMIT_FSIZE, &mSaved);
        std::signal(SIGXFSZ, mHandler);
    }

private:
    rlimit mSaved{};
    void (*mHandler)(int) = nullptr;
};

TEST_F(ExportFailureTest, AViewThatCannotBeExportedTouchesNoFile)
{
    const struct
    {
        const char* name;
        // The store holds one thread, so its id plus 100 names none.
        PostView view;
        QString file;
        ExportResult::Kind kind;
        const char* messagePart;
    } cases[] = {
        {"a thread the library lacks", PostView::allOf(threadId + 100), QStringLiteral("t.epub"),
         ExportResult::Kind::UnknownThread, "没有编号为"},
        {"a view without posts", PostView::authorOf(threadId, QStringLiteral("无名氏")),
         QStringLiteral("t.txt"), ExportResult::Kind::EmptyView, "没有可导出的内容"},
        {"a folder that does not exist", PostView::allOf(threadId),
         QStringLiteral("missing/t.epub"), ExportResult::Kind::WriteFailed, "不存在"},
        {"a path that is a folder", PostView::allOf(threadId), QStringLiteral("folder"),
         ExportResult::Kind::WriteFailed, "文件夹"},
    };
    ASSERT_TRUE(QDir(store.folder()).mkdir(QStringLiteral("folder")));
    for (const auto& c : cases) {
        const QString path = store.path(c.file);
        // An earlier file can stand only at a plain path in the store's folder: one row's folder
        // is missing, and another's path is itself a folder.
        const bool keeps = !c.file.contains(u'/') && c.file != QLatin1String("folder");
        if (keeps)
            writeEarlier(path);
        // Listed after the earlier file and the folder are in place, so any difference later comes
        // from the export.
        const QStringList before = store.files();
        // The form is passed on its own and not taken from the file's ending, so each row is tried
        // in both, text to t.epub included.
        for (const ExportFormat format : {ExportFormat::Epub, ExportFormat::Text}) {
            const ExportResult result = ThreadExport::write(store.library(), c.view, path, format);
            EXPECT_EQ(result.kind, c.kind) << c.name;
            EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.messagePart)))
                << c.name << ": " << result.message.toStdString();
            EXPECT_EQ(store.files(), before) << c.name;
            if (keeps) {
                EXPECT_EQ(contentOf(path), kEarlier) << c.name;
            }
        }
    }
}

TEST_F(ExportFailureTest, AWriteThatFailsLeavesTheEarlierFileWhole)
{
    const PostView view = PostView::allOf(threadId);
    // How far each export gets before the disk fills: while it writes its
    // chapters, and while it packs them.
    const ExportResult fits = ThreadExport::write(
        store.library(), view, store.path(QStringLiteral("whole.epub")), ExportFormat::Epub);
    ASSERT_TRUE(fits.ok()) << fits.message.toStdString();
    const qint64 whole = QFileInfo(store.path(QStringLiteral("whole.epub"))).size();
    qint64 smallest = whole;
    qint64 largest = 0;
    {
        const EpubArchive book(store.path(QStringLiteral("whole.epub")));
        for (const QString& chapter : book.chapters()) {
            // Counted in UTF-8 bytes, as the size limit counts them. The length of the QString
            // would be smaller for Chinese text.
            const qint64 size = book.text(chapter).toUtf8().size();
            smallest = std::min(smallest, size);
            largest = std::max(largest, size);
        }
    }
    ASSERT_TRUE(QFile::remove(store.path(QStringLiteral("whole.epub"))));
    // The archive's limit lets every chapter file be written.
    ASSERT_LT(largest, whole - 1024);
    // Keeps the chapter limit below well between the two sizes. With chapters of 2000 and 20000
    // bytes, say, the limit is 11000: the short ones fit and the long one fails.
    ASSERT_LT(smallest, largest / 2);

    const struct
    {
        const char* name;
        ExportFormat format;
        rlim_t limit;
    } cases[] = {
        {"text", ExportFormat::Text, 2048},
        {"a book's chapter", ExportFormat::Epub, rlim_t((smallest + largest) / 2)},
        {"a book's archive", ExportFormat::Epub, rlim_t(whole - 1024)},
    };
    for (const auto& c : cases) {
        const QString path = store.path(QStringLiteral("thread.out"));
        writeEarlier(path);
        const QStringList before = store.files();
        ExportResult result;
        {
            // The inner block ends the limit before the checks, so neither the test's own output
            // nor the next row's earlier file is held to it. The result is declared outside to
            // outlive the block.
            const FileSizeLimit limit(c.limit);
            result = ThreadExport::write(store.library(), view, path, c.format);
        }
        EXPECT_EQ(result.kind, ExportResult::Kind::WriteFailed) << c.name;
        EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(path)))
            << c.name << ": " << result.message.toStdString();
        EXPECT_EQ(contentOf(path), kEarlier) << c.name;
        // An equal listing means that no half-written file or chapter stays behind in the folder.
        EXPECT_EQ(store.files(), before) << c.name;
    }
}

} // namespace
