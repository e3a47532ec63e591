/*
 * Gives finished files their names and forces file contents and folder entries to disk, through
 * the platform's own calls on Unix and Windows. The functions share no state and hand back what
 * went wrong as a StoreError, empty on success. On Unix the moves do not flush anything, so a
 * caller that needs one to survive a power cut flushes the file, moves it, then flushes the
 * folder; on Windows the moves themselves write through.
 */
#include "store/FileMove.h"

#include "store/SystemError.h"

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
StoreError syncPath(const QString& path, int flags, const QString& what)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return systemError(what, errno);
    const int rc = ::fsync(fd);
    // Saved before close(), which may set errno itself and hide why fsync failed.
    const int error = errno;
    ::close(fd);
    // Some file systems cannot flush a folder; that is not a failure of ours.
    if (rc != 0 && error != EINVAL && error != EROFS)
        return systemError(what, error);
    return {};
}
#endif

QString renameWhat(const QString& from, const QString& to)
{
    return QStringLiteral("cannot rename '%1' to '%2'").arg(from, to);
}

// Called from the branches other than Unix, hence maybe_unused. The kind comes from a look at the
// target after the rename failed: a target that is there gives Exists, whatever else went wrong.
[[maybe_unused]] StoreError renameFailure(const QString& from, const QString& to)
{
    return StoreError::of(QFileInfo::exists(to) ? StoreError::Kind::Exists : StoreError::Kind::Io,
                          renameWhat(from, to));
}

} // namespace

namespace FileMove {

StoreError flushFile(const QString& path)
{
#ifdef Q_OS_UNIX
    return syncPath(path, O_RDONLY, QStringLiteral("cannot flush '%1' to disk").arg(path));
#elif defined(Q_OS_WIN)
    // FlushFileBuffers needs a handle with write access, although nothing is written here.
    const HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool flushed = handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    if (!flushed)
        return StoreError::of(StoreError::Kind::Io, QStringLiteral("cannot flush '%1' to disk").arg(path));
    return {};
#endif
}

StoreError flushFolder(const QString& folder)
{
#ifdef Q_OS_UNIX
    return syncPath(folder, O_RDONLY | O_DIRECTORY, QStringLiteral("cannot flush folder '%1'").arg(folder));
#else
    // Elsewhere a rename made with write-through is on disk when it returns.
    Q_UNUSED(folder)
    return {};
#endif
}

StoreError replace(const QString& from, const QString& to)
{
#ifdef Q_OS_UNIX
    // rename() swaps the name in one step but cannot cross file systems, so from must lie on the
    // same one as to.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return systemError(renameWhat(from, to), errno);
#elif defined(Q_OS_WIN)
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                     reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return StoreError::of(StoreError::Kind::Io, renameWhat(from, to));
#else
    if (!QFile::remove(to) || !QFile::rename(from, to))
        return StoreError::of(StoreError::Kind::Io, renameWhat(from, to));
#endif
    return {};
}

StoreError moveNoReplace(const QString& from, const QString& to)
{
#ifdef Q_OS_UNIX
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return {};
    // These codes mean the flag is not supported here, so the next way is tried. Any other, such
    // as EEXIST for a taken name, is the final answer.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return systemError(renameWhat(from, to), errno);
#endif
    // File systems without the flag: a hard link refuses an existing name just
    // the same.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return {};
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS)
        return systemError(renameWhat(from, to), errno);
    // File systems without hard links (a memory stick): look, then rename.
    const QFileInfo existing(to);
    // exists() follows a symbolic link, so a link to nothing looks absent; isSymLink() catches it,
    // as the rename would overwrite it. EEXIST gives the same error as the calls above.
    if (existing.exists() || existing.isSymLink())
        return systemError(renameWhat(from, to), EEXIST);
    return replace(from, to);
#elif defined(Q_OS_WIN)
    // Without MOVEFILE_REPLACE_EXISTING the call fails when the target exists.
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                     reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                     MOVEFILE_WRITE_THROUGH))
        return renameFailure(from, to);
    return {};
#else
    // QFile::rename refuses an existing target.
    if (!QFile::rename(from, to))
        return renameFailure(from, to);
    return {};
#endif
}

} // namespace FileMove
