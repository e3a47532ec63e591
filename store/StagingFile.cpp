#include "store/StagingFile.h"

#include "store/SystemError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr int kAttempts = 16;
// Keeps the temporary name within the file system's limit however long the
// destination's name is.
constexpr int kNameStemLength = 40;

// What the engine may keep beside a database file while it writes it.
const QStringList kEngineSuffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"),
                                     QStringLiteral("-shm")};

QString temporaryName(const QString& targetName, const QString& kind)
{
    QString stem = targetName.left(kNameStemLength);
    if (!stem.isEmpty() && stem.back().isHighSurrogate())
        stem.chop(1);
    const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 36);
    return stem + QLatin1Char('.') + kind + QLatin1Char('-') + suffix + QStringLiteral(".tmp");
}

QRegularExpression temporaryPattern(const QString& kind)
{
    return QRegularExpression(QStringLiteral("^(.+\\.%1-[0-9a-z]{1,13}\\.tmp)(-journal|-wal|-shm)?$")
                                  .arg(QRegularExpression::escape(kind)));
}

// Removes a temporary file and the engine's files beside it; the engine's
// first, so that no journal is ever left without its file.
void removeWithEngineFiles(const QString& path)
{
    for (const QString& suffix : kEngineSuffixes)
        QFile::remove(path + suffix);
    QFile::remove(path);
}

#ifdef Q_OS_UNIX
// Whether the open file is still the one that path names: a file removed
// or replaced meanwhile is not.
bool namesOpenFile(int handle, const QByteArray& path)
{
    struct stat opened;
    struct stat named;
    return ::fstat(handle, &opened) == 0 && ::lstat(path.constData(), &named) == 0 &&
           S_ISREG(named.st_mode) && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Removes a leftover when no running program holds its lock; true when it
// was removed.
bool removeIfUnowned(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int handle = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) {
        if (errno != ENOENT)
            return false;
        // Only the engine's files are left: their owner stopped while
        // removing the file itself.
        for (const QString& suffix : kEngineSuffixes)
            QFile::remove(path + suffix);
        return false;
    }
    bool removed = false;
    if (::flock(handle, LOCK_EX | LOCK_NB) == 0 && namesOpenFile(handle, native)) {
        removeWithEngineFiles(path);
        removed = true;
    }
    ::close(handle);
    return removed;
}
#else
bool removeIfUnowned(const QString& path)
{
    constexpr qint64 kSecondsUntilLeftOver = 24 * 60 * 60;
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink() ||
        info.lastModified().secsTo(QDateTime::currentDateTime()) < kSecondsUntilLeftOver)
        return false;
    removeWithEngineFiles(path);
    return !QFileInfo::exists(path);
}
#endif

} // namespace

StagingFile::StagingFile(const QString& target, const QString& kind)
{
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    if (!folder.exists()) {
        mError = StoreError::of(StoreError::Kind::InvalidPath,
                                QStringLiteral("The folder '%1' does not exist.")
                                    .arg(QDir::toNativeSeparators(folder.absolutePath())));
        return;
    }
    const QString what = QStringLiteral("cannot make a file in the folder '%1'")
                             .arg(QDir::toNativeSeparators(folder.absolutePath()));
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QString candidate = folder.filePath(temporaryName(info.fileName(), kind));
#ifdef Q_OS_UNIX
        const QByteArray native = QFile::encodeName(candidate);
        const int handle = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle < 0) {
            if (errno == EEXIST)
                continue;
            mError = systemError(what, errno);
            return;
        }
        // Another run clearing leftovers may have removed the file between
        // our making and our locking it; then the name is no longer ours.
        if (::flock(handle, LOCK_EX | LOCK_NB) != 0 || !namesOpenFile(handle, native)) {
            ::close(handle);
            continue;
        }
        mHandle = handle;
#else
        QFile file(candidate);
        if (!file.open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
            if (QFileInfo::exists(candidate))
                continue;
            mError = StoreError::of(StoreError::Kind::ReadOnly, what + QStringLiteral(": ") + file.errorString());
            return;
        }
#endif
        mPath = candidate;
        return;
    }
    mError = StoreError::of(StoreError::Kind::Exists,
                            QStringLiteral("every name tried for a temporary file in '%1' is already taken")
                                .arg(QDir::toNativeSeparators(folder.absolutePath())));
}

StagingFile::~StagingFile()
{
    if (!mReleased && !mPath.isEmpty())
        removeWithEngineFiles(mPath);
    discard();
}

void StagingFile::release()
{
    mReleased = true;
    discard();
}

void StagingFile::discard()
{
#ifdef Q_OS_UNIX
    if (mHandle >= 0)
        ::close(mHandle);
    mHandle = -1;
#endif
}

bool StagingFile::isTemporaryName(const QString& fileName, const QString& kind)
{
    return temporaryPattern(kind).match(fileName).hasMatch();
}

int StagingFile::removeLeftovers(const QString& folder, const QString& kind)
{
    const QDir dir(folder);
    const QRegularExpression pattern = temporaryPattern(kind);
    QSet<QString> temporaries;
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            temporaries.insert(match.captured(1));
    }
    int removed = 0;
    for (const QString& name : temporaries) {
        if (removeIfUnowned(dir.filePath(name)))
            ++removed;
    }
    return removed;
}
