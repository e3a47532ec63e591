#include "store/LibraryGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// What the engine may keep beside a database file while it writes it.
const QStringList kEngineSuffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"),
                                     QStringLiteral("-shm")};

// Where a file that does not exist yet would be made: a dangling link is
// followed, and the folder is named without links, "." or "..".
QString placeOfMissing(const QString& path)
{
    QFileInfo info(path);
    for (int hop = 0; hop < 40 && info.isSymLink(); ++hop)
        info = QFileInfo(info.symLinkTarget());
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? QDir::cleanPath(info.absolutePath()) : folder) + QLatin1Char('/') +
           info.fileName();
}

#ifdef Q_OS_UNIX
bool identity(const QString& path, struct stat* st)
{
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), st) == 0;
}
#endif

} // namespace

namespace LibraryGuard {

bool sameFile(const QString& path, const QString& other)
{
    if (path.isEmpty() || other.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    struct stat first;
    struct stat second;
    const bool firstExists = identity(path, &first);
    const bool secondExists = identity(other, &second);
    if (firstExists || secondExists)
        return firstExists && secondExists && first.st_dev == second.st_dev &&
               first.st_ino == second.st_ino;
#else
    const QFileInfo first(path);
    const QFileInfo second(other);
    if (first.exists() || second.exists())
        return first.exists() && second.exists() &&
               first.canonicalFilePath().compare(second.canonicalFilePath(), Qt::CaseInsensitive) ==
                   0;
#endif
    return placeOfMissing(path) == placeOfMissing(other);
}

bool isLibraryFile(const QString& library, const QString& path)
{
    if (library.isEmpty() || path.isEmpty())
        return false;
    if (sameFile(library, path))
        return true;
    // The engine names its files after the library's real file.
    const QString real = QFileInfo(library).canonicalFilePath();
    for (const QString& suffix : kEngineSuffixes) {
        if (sameFile(library + suffix, path) || (!real.isEmpty() && sameFile(real + suffix, path)))
            return true;
    }
    return false;
}

QString refusal(const QString& path)
{
    return QCoreApplication::translate(
               "LibraryGuard", "无法写入文件 %1：那是正在使用的帖子库文件，请另选一个文件名。")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace LibraryGuard
