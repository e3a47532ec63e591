// An export that meets a full disk says so in the words the program uses
// for a full disk, and leaves no file of its own behind.
#include "EpubArchive.h"
#include "ExportLibrary.h"

#include "export/ThreadExport.h"
#include "export/WriteFailure.h"
#include "export/ZipWriter.h"
#include "store/SystemError.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <random>

namespace {

const QByteArray kEarlier = QByteArrayLiteral("an earlier export the user keeps");

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Bytes that no compression makes smaller.
QByteArray noise(qsizetype size)
{
    std::mt19937 random(11);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random() & 0xff);
    return bytes;
}

// What a disk takes for a file of that size: whole pages.
qint64 onDisk(qint64 bytes)
{
    return (bytes + 4095) / 4096 * 4096;
}

TEST(ExportDiskFullTest, AWriteToAFullDeviceIsToldAsAFullDisk)
{
    // The system's own full device: it takes nothing, whatever is written.
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        GTEST_SKIP() << "no /dev/full here";
    EXPECT_FALSE(WriteFailure::writeAll(full, QByteArray(10000, 'x')));
    EXPECT_EQ(WriteFailure::reasonOf(full), noSpaceText());
    EXPECT_EQ(WriteFailure::message(QStringLiteral("/tmp/书.txt"), WriteFailure::reasonOf(full)),
              QStringLiteral("无法写入文件 /tmp/书.txt：磁盘空间不足"));
}

TEST(ExportDiskFullTest, AnArchiveThatDoesNotFitIsToldAsAFullDiskAndLeavesNothing)
{
    SmallDisk disk(1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    ASSERT_TRUE(disk.fillLeaving(128 * 1024));
    const QStringList before = entriesOf(disk.root());
    {
        ZipWriter archive(disk.path(QStringLiteral("book.epub")));
        // The entry's bytes wait in a file beside the book, so the disk may
        // fill up there already, or when the archive is written.
        const bool added = archive.addBytes(QStringLiteral("noise.bin"), noise(512 * 1024));
        EXPECT_FALSE(added && archive.commit());
        EXPECT_EQ(archive.error().toStdString(), noSpaceText().toStdString());
    }
    EXPECT_EQ(entriesOf(disk.root()), before);
}

class ExportToAFullDiskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QList<QString> pages;
        for (int page = 0; page < 30; ++page)
            pages.append(QString::number(71000 + page));
        threadId = store.storeThread(FixtureThread::make(QStringLiteral("满盘的导出"), pages, 12, 3));
    }

    ExportLibrary store;
    qint32 threadId = 0;
};

TEST_F(ExportToAFullDiskTest, EachFormSaysTheDiskIsFullAndKeepsTheEarlierFile)
{
    const PostView view = PostView::allOf(threadId);
    // How much each part of a book takes: its chapters (written first, as
    // files of their own) and the archive (written while they are there).
    const QString whole = store.path(QStringLiteral("whole.epub"));
    ASSERT_TRUE(ThreadExport::write(store.library(), view, whole, ExportFormat::Epub).ok());
    qint64 chapters = 0;
    {
        const EpubArchive book(whole);
        for (const QString& chapter : book.chapters())
            chapters += onDisk(book.text(chapter).toUtf8().size());
    }
    const qint64 archive = onDisk(QFileInfo(whole).size());
    const QString text = store.path(QStringLiteral("whole.txt"));
    ASSERT_TRUE(ThreadExport::write(store.library(), view, text, ExportFormat::Text).ok());
    const qint64 textSize = QFileInfo(text).size();
    ASSERT_GT(textSize, 3 * 4096);
    ASSERT_GT(archive, 3 * 4096);

    const struct
    {
        const char* name;
        ExportFormat format;
        qint64 room;
    } cases[] = {
        {"text, with room for a part of it", ExportFormat::Text, onDisk(textSize / 2)},
        {"text, with no room at all", ExportFormat::Text, 0},
        {"a book, with room for a part of its chapters", ExportFormat::Epub, onDisk(chapters / 2)},
        {"a book, with room for its chapters and a part of the archive", ExportFormat::Epub,
         chapters + onDisk(archive / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmallDisk disk(chapters + archive + textSize + 256 * 1024);
        if (!disk.mounted())
            GTEST_SKIP() << disk.reason().toStdString();
        const QString path = disk.path(QStringLiteral("thread.out"));
        {
            QFile earlier(path);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write(kEarlier);
        }
        ASSERT_TRUE(disk.fillLeaving(c.room));
        const QStringList before = entriesOf(disk.root());

        const ExportResult result = ThreadExport::write(store.library(), view, path, c.format);
        EXPECT_EQ(result.kind, ExportResult::Kind::WriteFailed);
        EXPECT_EQ(result.message.toStdString(),
                  WriteFailure::message(path, noSpaceText()).toStdString());
        EXPECT_EQ(contentOf(path), kEarlier);
        EXPECT_EQ(entriesOf(disk.root()), before);
    }
}

} // namespace
