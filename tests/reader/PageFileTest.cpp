/*
 * Checks where the reader's page file goes: into the folder a TEMP variable names, else into one
 * that privateFolder() keeps for its owner alone. The environment and the parent folder are handed
 * in as arguments, so the tests need not change the environment of the process they run in.
 * Permissions are set and read back through POSIX chmod and stat.
 */
#include "support/TempDir.h"

#include "reader/PageFile.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(PageFileTest, TheTempVariableIsFoundInAnyLetterCase)
{
    // TMPDIR points elsewhere in each round, so a lookup that took the wrong variable would show
    // in the path.
    for (const char* name : {"TEMP", "temp", "Temp", "tEmP"}) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/elsewhere"));
        env.insert(QString::fromLatin1(name), QStringLiteral("/home/u/tmp"));
        EXPECT_EQ(PageFile::path(env), QStringLiteral("/home/u/tmp/TEMP.html")) << name;
    }
    QProcessEnvironment empty;
    empty.insert(QStringLiteral("TEMP"), QString());
    EXPECT_TRUE(PageFile::temporaryFolderFromEnvironment(empty).isEmpty());
}

TEST(PageFileTest, WithoutTheVariableAPrivateFolderIsUsed)
{
    TempDir root;
    const QString folder = PageFile::privateFolder(root.root());
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QDir(root.root()).absolutePath());
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(PageFile::privateFolder(root.root()), folder); // found again

    const QString unset = PageFile::path(QProcessEnvironment());
    EXPECT_TRUE(unset.endsWith(QStringLiteral("/TEMP.html")));
    EXPECT_NE(QFileInfo(unset).absolutePath(), QDir::tempPath());
}

TEST(PageFileTest, AFolderOthersMayEnterIsNotUsed)
{
    TempDir root;
    const QString folder = PageFile::privateFolder(root.root());
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const QString other = PageFile::privateFolder(root.root());
    ASSERT_FALSE(other.isEmpty());
    EXPECT_NE(other, folder);
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(other).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A link in place of the folder is not followed either.
    const QString linkRoot = root.path(QStringLiteral("links"));
    QDir().mkpath(linkRoot);
    const QString name = QFileInfo(folder).fileName();
    // The link bears the name privateFolder() chose under the first root and leads to a folder of
    // mode 0700, so only its being a link can rule it out.
    ASSERT_TRUE(QFile::link(other, linkRoot + QLatin1Char('/') + name));
    const QString viaLink = PageFile::privateFolder(linkRoot);
    EXPECT_FALSE(QFileInfo(viaLink).isSymLink());
    EXPECT_NE(viaLink, linkRoot + QLatin1Char('/') + name);
}

} // namespace
