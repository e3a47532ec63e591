/*
 * Checks the two kinds of file an export writes through. ExportFile takes the new bytes in a
 * second file in the destination's folder and puts them in place at commit(); if it is destroyed
 * without a commit, the destination keeps its old content. ScratchFile holds bytes that can be
 * read back but show up under no name in the folder. In both, isOpen() tells whether writing can
 * start, and error() gives the reason if not.
 */
#include "export/ExportFile.h"
#include "export/ScratchFile.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Hidden and system entries are listed too, so a leftover whose name starts with a dot is also
// seen.
QStringList entries(const TempDir& dir)
{
    return QDir(dir.root())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(ExportFileTest, ReplacesTheFileOnlyAtCommitKeepingItsPermissions)
{
    TempDir dir;
    const QString book = dir.path(QStringLiteral("书.txt"));
    writeFile(book, "earlier");
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Narrower than what a new file usually gets, so a replacement made with default permissions
    // would show up at the end.
    ASSERT_TRUE(QFile::setPermissions(book, ownerOnly));
    {
        ExportFile dropped(book);
        ASSERT_TRUE(dropped.isOpen()) << dropped.error().toStdString();
        dropped.file().write("never finished");
        // The two entries are the book and the unfinished file beside it. The block then ends
        // without a commit, which must remove the second one.
        EXPECT_EQ(entries(dir).size(), 2);
    }
    EXPECT_EQ(contentOf(book), QByteArray("earlier"));
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("书.txt")});

    ExportFile file(book);
    ASSERT_TRUE(file.isOpen()) << file.error().toStdString();
    file.file().write("the new export");
    EXPECT_EQ(contentOf(book), QByteArray("earlier"));
    ASSERT_TRUE(file.commit()) << file.error().toStdString();
    EXPECT_EQ(contentOf(book), QByteArray("the new export"));
    // On Unix, Qt also reports what the current user may do. Those bits repeat the owner's here,
    // so they are masked out before the comparison.
    EXPECT_EQ(QFile::permissions(book) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              ownerOnly);
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("书.txt")});
}

TEST(ExportFileTest, ALinkAtTheDestinationIsFollowed)
{
    TempDir dir;
    ASSERT_TRUE(QDir(dir.root()).mkdir(QStringLiteral("books")));
    const QString real = dir.path(QStringLiteral("books/书.epub"));
    writeFile(real, "earlier");
    const QString link = dir.path(QStringLiteral("书.epub"));
    ASSERT_TRUE(QFile::link(real, link));

    ExportFile file(link);
    ASSERT_TRUE(file.isOpen()) << file.error().toStdString();
    file.file().write("the new export");
    ASSERT_TRUE(file.commit()) << file.error().toStdString();

    // Renaming a new file onto the link's own path would turn the link into a plain file and leave
    // the real book old.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentOf(real), QByteArray("the new export"));
    EXPECT_EQ(QDir(dir.path(QStringLiteral("books"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("书.epub")});
}

TEST(ExportFileTest, AFolderThatIsNotThereIsSaid)
{
    TempDir dir;
    ExportFile file(dir.path(QStringLiteral("missing/书.epub")));
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(file.error().contains(QStringLiteral("missing"))) << file.error().toStdString();
    // A commit without an open file must report failure, not create anything.
    EXPECT_FALSE(file.commit());
}

TEST(ScratchFileTest, HoldsWhatIsWrittenUnderNoNameInTheFolder)
{
    TempDir dir;
    const QString book = dir.path(QStringLiteral("书.epub"));
    ScratchFile scratch(book);
    ASSERT_TRUE(scratch.isOpen()) << scratch.error().toStdString();
    // Six characters of three bytes each, 5000 times over: 90000 bytes.
    const QByteArray chapter = QStringLiteral("第一章　雪夜").toUtf8().repeated(5000);
    ASSERT_EQ(scratch.file().write(chapter), chapter.size());
    // Writing leaves the position at the end, where a read would return nothing.
    ASSERT_TRUE(scratch.file().seek(0));
    EXPECT_EQ(scratch.file().readAll(), chapter);
    // The scratch file is still open here, so the empty listing shows that it has no name, not
    // that it was already removed.
    EXPECT_TRUE(entries(dir).isEmpty()) << entries(dir).join(u' ').toStdString();
}

} // namespace
