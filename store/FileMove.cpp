#include "store/FileMove.h"

#include "store/Fault.h"
#include "store/SystemFault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_UNIX
void syncPath(const QString& path, int flags, const QString& what)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        throw systemFault(what, errno);
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot flush a folder; that is not a failure of ours.
    if (rc != 0 && error != EINVAL && error != EROFS)
        throw systemFault(what, error);
}
#endif

QString renameWhat(const QString& from, const QString& to)
{
    return QStringLiteral("cannot rename '%1' to '%2'").arg(from, to);
}

} // namespace

namespace FileMove {

void flushFile(const QString& path)
{
#ifdef Q_OS_UNIX
    syncPath(path, O_RDONLY, QStringLiteral("cannot flush '%1' to disk").arg(path));
#elif defined(Q_OS_WIN)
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

void flushFolder(const QString& folder)
{
#ifdef Q_OS_UNIX
    syncPath(folder, O_RDONLY | O_DIRECTORY, QStringLiteral("cannot flush folder '%1'").arg(folder));
#else
    // Elsewhere a rename made with write-through is on disk when it returns.
    Q_UNUSED(folder)
#endif
}

void replace(const QString& from, const QString& to)
{
#ifdef Q_OS_UNIX
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw systemFault(renameWhat(from, to), errno);
#elif defined(Q_OS_WIN)
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                     reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw Fault(3043, renameWhat(from, to));
#else
    if (!QFile::remove(to) || !QFile::rename(from, to))
        throw Fault(3043, renameWhat(from, to));
#endif
}

void moveNoReplace(const QString& from, const QString& to)
{
#ifdef Q_OS_UNIX
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        throw systemFault(renameWhat(from, to), errno);
#endif
    // File systems without the flag: a hard link refuses an existing name just
    // the same.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS)
        throw systemFault(renameWhat(from, to), errno);
    // File systems without hard links (a memory stick): look, then rename.
    const QFileInfo existing(to);
    if (existing.exists() || existing.isSymLink())
        throw systemFault(renameWhat(from, to), EEXIST);
    replace(from, to);
#elif defined(Q_OS_WIN)
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                     reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                     MOVEFILE_WRITE_THROUGH))
        throw Fault(QFileInfo::exists(to) ? FaultCode::DatabaseExists : 3043, renameWhat(from, to));
#else
    // QFile::rename refuses an existing target.
    if (!QFile::rename(from, to))
        throw Fault(QFileInfo::exists(to) ? FaultCode::DatabaseExists : 3043, renameWhat(from, to));
#endif
}

} // namespace FileMove
