/*
 * Does the file work of backup and compaction with direct system calls on Unix and Windows, and
 * with Qt's own functions elsewhere. A failed operation becomes a Fault, whose code on Unix is
 * chosen from errno, while exists and remove answer with a bool. For a file that must survive a
 * crash the order is flushFile, then the rename, then flushFolder: on Unix a rename alone forces
 * neither the content nor the folder entry to disk.
 */
#include "commands/FileOps.h"

#include "store/Database.h"
#include "store/Fault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// Turns the errno value of a failed system call into a Fault. Values not listed below keep the
// general disk code, and the system's own text is added after what was being done.
Fault systemFault(const QString& what, int error)
{
    int code = 3043; // disk or network error
    if (error == ENOSPC)
        code = 3026; // not enough space on disk
    else if (error == EACCES || error == EPERM || error == EROFS)
        code = FaultCode::ReadOnly;
    else if (error == EEXIST)
        code = FaultCode::DatabaseExists;
    return Fault(code, QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error))));
}

// Serves files and folders alike, since fsync takes a descriptor of either; flags carries the
// difference.
void syncPath(const QString& path, int flags, const QString& what)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        throw systemFault(what, errno);
    const int rc = ::fsync(fd);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    // Some file systems cannot flush a folder; that is not a failure of ours.
    if (rc != 0 && error != EINVAL && error != EROFS)
        throw systemFault(what, error);
}
#endif

} // namespace

// The name lies in target's own folder, so a later rename stays within one folder. The suffix is a
// random 64-bit number in base 36, at most 13 characters; for books.db the name is
// books.db.compact-, the suffix and .tmp.
QString FileOps::temporaryName(const QString& target)
{
    const QFileInfo info(target);
    const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 36);
    return info.absoluteDir().filePath(info.fileName() + QStringLiteral(".compact-") + suffix +
                                       QStringLiteral(".tmp"));
}

bool FileOps::exists(const QString& path)
{
    const QFileInfo info(path);
    // QFileInfo::exists follows links and says false for a link whose target is gone. Such a link
    // still occupies the name, so it counts as existing.
    return info.exists() || info.isSymLink();
}

qint64 FileOps::size(const QString& path)
{
    const QFileInfo info(path);
    // A folder is refused just like a missing file, so a caller never mistakes either for an empty
    // library.
    if (!info.isFile())
        throw Fault(FaultCode::PathNotFound, QStringLiteral("'%1' was not found").arg(path));
    return info.size();
}

void FileOps::compact(Database& source, const QString& destination)
{
    source.compactInto(destination);
}

void FileOps::flushFile(const QString& path)
{
#ifdef Q_OS_UNIX
    syncPath(path, O_RDONLY, QStringLiteral("cannot flush '%1' to disk").arg(path));
#elif defined(Q_OS_WIN)
    // FlushFileBuffers needs a handle with write access, hence GENERIC_WRITE for a file that is
    // not written here. OPEN_EXISTING keeps a wrong path from creating a file.
    const HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool flushed = handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    if (!flushed)
        throw Fault(3043, QStringLiteral("cannot flush '%1' to disk").arg(path));
#endif
}

void FileOps::flushFolder(const QString& folder)
{
#ifdef Q_OS_UNIX
    // O_DIRECTORY makes the open fail when the path names something other than a folder.
    syncPath(folder, O_RDONLY | O_DIRECTORY, QStringLiteral("cannot flush folder '%1'").arg(folder));
#else
    // Elsewhere a rename made with write-through is on disk when it returns.
    Q_UNUSED(folder)
#endif
}

void FileOps::copyPermissions(const QString& from, const QString& to)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(from).constData(), &st) != 0)
        throw systemFault(QStringLiteral("cannot read the permissions of '%1'").arg(from), errno);
    const QByteArray target = QFile::encodeName(to);
    // The mask drops the file type that st_mode also holds: 0100644 becomes 0644.
    if (::chmod(target.constData(), st.st_mode & 07777) != 0)
        throw systemFault(QStringLiteral("cannot set the permissions of '%1'").arg(to), errno);
    // Only a privileged user may give a file away; for anyone else the owner
    // is already the right one.
    if (::chown(target.constData(), st.st_uid, st.st_gid) != 0 && errno != EPERM)
        throw systemFault(QStringLiteral("cannot set the owner of '%1'").arg(to), errno);
#else
    // This branch carries over the permissions only, not the owner.
    if (!QFile::setPermissions(to, QFile::permissions(from)))
        throw Fault(FaultCode::ReadOnly, QStringLiteral("cannot set the permissions of '%1'").arg(to));
#endif
}

void FileOps::replace(const QString& from, const QString& to)
{
#ifdef Q_OS_UNIX
    // POSIX rename replaces an existing target atomically, but only within one file system; across
    // two it fails and ends as a Fault.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw systemFault(QStringLiteral("cannot rename '%1' to '%2'").arg(from, to), errno);
#elif defined(Q_OS_WIN)
    // The flag that allows copying is not given, so a move to another volume fails instead of
    // turning into a slow copy that could stop halfway.
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                     reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw Fault(3043, QStringLiteral("cannot rename '%1' to '%2'").arg(from, to));
#else
    if (!QFile::remove(to) || !QFile::rename(from, to))
        throw Fault(3043, QStringLiteral("cannot rename '%1' to '%2'").arg(from, to));
#endif
}

// Tries the strongest method first and falls back only when the file system or the kernel does not
// support it. A name that is already taken ends the move in each of them.
void FileOps::moveNoReplace(const QString& from, const QString& to)
{
#ifdef Q_OS_UNIX
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return;
    // These three errors are taken to mean that the flag is not supported. Others, such as EEXIST,
    // are final and must not reach the fallbacks.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        throw systemFault(QStringLiteral("cannot rename '%1' to '%2'").arg(from, to), errno);
#endif
    // File systems without the flag: a hard link refuses an existing name just
    // the same.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return;
    }
    // A taken name gives EEXIST here, which systemFault turns into the DatabaseExists code, the
    // same as for the other two methods.
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS)
        throw systemFault(QStringLiteral("cannot rename '%1' to '%2'").arg(from, to), errno);
    // File systems without hard links (a memory stick): look, then rename.
    if (exists(to))
        throw systemFault(QStringLiteral("cannot rename '%1' to '%2'").arg(from, to), EEXIST);
    replace(from, to);
#elif defined(Q_OS_WIN)
    // Without MOVEFILE_REPLACE_EXISTING the call fails when the target exists; that missing flag
    // is the whole difference from replace.
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                     reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                     MOVEFILE_WRITE_THROUGH))
        throw Fault(3043, QStringLiteral("cannot rename '%1' to '%2'").arg(from, to));
#else
    // QFile::rename refuses an existing target.
    if (!QFile::rename(from, to))
        throw Fault(3043, QStringLiteral("cannot rename '%1' to '%2'").arg(from, to));
#endif
}

bool FileOps::remove(const QString& path)
{
    return QFile::remove(path);
}
