#include "store/LibraryFile.h"

#include "store/Database.h"
#include "store/FileMove.h"
#include "store/OpeningTexts.h"
#include "store/Rescue.h"
#include "store/Schema.h"
#include "store/SearchIndex.h"
#include "store/StagingFile.h"
#include "store/StoreFailure.h"
#include "store/SystemError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString kCreateKind = QStringLiteral("create");

// Nothing usable is at path: no entry at all, or an empty file that a cut
// short creation left.
bool holdsNoLibrary(const QFileInfo& info)
{
    return !info.isSymLink() && !LibraryFile::exists(info.filePath());
}

// Builds the library under a temporary name beside path, then gives it the
// name. A journal left beside path belongs to no library of ours any more;
// the engine would play it back into the new file, so it goes first.
void createLibraryFile(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        throw StoreFailure(StoreError::Kind::InvalidPath, QStringLiteral("'%1' isn't a valid path.").arg(path));
    const QFileInfo info(path);
    if (QFileInfo(info.absolutePath()).isDir())
        StagingFile::removeLeftovers(info.absolutePath(), kCreateKind);
    if (!holdsNoLibrary(info))
        throw StoreFailure(StoreError::Kind::Exists,
                           QStringLiteral("The file '%1' already exists.").arg(QDir::toNativeSeparators(path)));
    StagingFile staging(path, kCreateKind);
    if (!staging.error().ok())
        throw StoreFailure(staging.error());
    {
        const std::unique_ptr<Database> db = Database::open(staging.path(), false);
        Schema::create(*db);
    }
    if (const StoreError flushed = FileMove::flushFile(staging.path()); !flushed.ok())
        throw StoreFailure(flushed);
    const QString target = info.absoluteFilePath();
    if (holdsNoLibrary(QFileInfo(target))) {
        for (const QString& suffix :
             {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(target + suffix);
    }
    if (const StoreError moved = FileMove::moveNoReplace(staging.path(), target); !moved.ok()) {
        // The empty file of a creation cut short gives way; anything else stays.
        if (moved.kind != StoreError::Kind::Exists || !holdsNoLibrary(QFileInfo(target)))
            throw StoreFailure(moved);
        if (const StoreError replaced = FileMove::replace(staging.path(), target); !replaced.ok())
            throw StoreFailure(replaced);
    }
    staging.release();
    // A folder that does not reach the disk at once leaves the library
    // complete under its name; the system writes the folder in time.
    FileMove::flushFolder(info.absolutePath());
}

// The engine's connection to the file; bytes that it cannot read as a
// database are told as such.
std::unique_ptr<Database> openDatabase(const QString& path, bool readOnly)
{
    try {
        return Database::open(path, readOnly);
    } catch (const StoreFailure& failure) {
        if (failure.kind() == StoreError::Kind::NotALibrary || failure.kind() == StoreError::Kind::Damaged)
            throw StoreFailure(failure.kind(), OpeningTexts::notADatabase(path));
        throw;
    }
}

// The library as it was before an upgrade that could not be written, for
// reading. A write that failed can leave what the upgrade wrote in the file
// with the journal to undo it; the engine undoes it on the writable
// connection's next read, which a read-only one could not, so that one
// reads before it closes. When the file cannot be read even so, the
// failure of the upgrade is what the user hears.
std::unique_ptr<Database> reopenReadOnly(std::unique_ptr<Database> writable, const QString& path,
                                         const StoreFailure& upgradeFailure)
{
    // The read-only connection below tells whether the file is readable.
    storeStep([&] { writable->query(QStringLiteral("SELECT count(*) FROM sqlite_master")); });
    writable.reset();
    try {
        return openDatabase(path, true);
    } catch (const StoreFailure&) {
        throw upgradeFailure;
    }
}

// Why an upgrade could not be written, in the user's words; empty when it
// failed for another reason, which keeps the library from being opened.
QString unwritableReason(StoreError::Kind kind)
{
    switch (kind) {
    case StoreError::Kind::NoSpace:
        return noSpaceText();
    case StoreError::Kind::ReadOnly:
        return QCoreApplication::translate("LibraryFile", "文件不允许写入");
    case StoreError::Kind::Busy:
        return QCoreApplication::translate("LibraryFile", "另一个程序正在写入它");
    default:
        return QString();
    }
}

// Brings a library of an older schema up to date. When that cannot be
// written, db becomes a read-only connection to the library as it was, and
// the error returned tells the user; a damaged library, read-only already,
// has its own word to say.
StoreError bringUpToDate(std::unique_ptr<Database>& db, const QString& path, bool damaged,
                         const SearchIndex::Progress& progress)
{
    if (damaged)
        return {};
    StoreError::Kind kind = StoreError::Kind::ReadOnly;
    if (!db->isReadOnly()) {
        try {
            Schema::upgrade(*db, progress);
            return {};
        } catch (const StoreFailure& failure) {
            kind = failure.kind();
            if (unwritableReason(kind).isEmpty())
                throw;
            db = reopenReadOnly(std::move(db), path, failure);
        }
    }
    return StoreError::of(kind, OpeningTexts::upgradeNotWritten(path, unwritableReason(kind),
                                                                SearchIndex::exists(*db)));
}

// Adds to a library of the current version what an earlier build did not
// make (the index of two-character searches). It is derived data: when it
// cannot be written now, the library opens as it is, searches without it,
// and gets it at a later opening.
void completeLibrary(Database& db, const SearchIndex::Progress& progress)
{
    try {
        Schema::upgrade(db, progress);
    } catch (const StoreFailure& failure) {
        if (unwritableReason(failure.kind()).isEmpty())
            throw;
    }
}

} // namespace


namespace LibraryFile {

StoreError create(const QString& path)
{
    return storeStep([&] { createLibraryFile(path); });
}

StoreResult<Opened> open(const QString& path, const SearchIndex::Progress& progress, bool checkLater)
{
    StoreResult<Opened> result;
    const QFileInfo info(path);
    if (!exists(path) || info.isDir()) {
        result.error = StoreError::of(StoreError::Kind::NotFound,
                                      info.isFile() ? OpeningTexts::emptyFile(path)
                                                    : OpeningTexts::notFound(path));
        return result;
    }
    result.error = storeStep([&] {
        const bool readOnly = isReadOnly(path);
        std::unique_ptr<Database> db = openDatabase(path, readOnly);
        // An upgrade writes, so the file is checked before one (adding the
        // side tables an earlier build of this version lacks included); a
        // file that needs none may be checked while it is read.
        const int found = Schema::check(*db);
        if (checkLater && found >= Schema::kVersion &&
            (db->isReadOnly() || Schema::isCurrent(*db, found))) {
            result.value.version = db->userVersion();
            result.value.db = std::move(db);
            result.value.checkLater = true;
            return;
        }
        const bool damaged = Rescue::isDamaged(*db);
        if (damaged && !readOnly)
            db = openDatabase(path, true);
        const int version = Schema::check(*db);
        if (version < Schema::kVersion)
            result.value.upgradeFailure = bringUpToDate(db, path, damaged, progress);
        else if (!damaged && !db->isReadOnly() && !Schema::isCurrent(*db, version))
            completeLibrary(*db, progress);
        result.value.version = db->userVersion();
        result.value.db = std::move(db);
        result.value.damaged = damaged;
    });
    if (!result.ok())
        result.value = {};
    return result;
}

bool isReadOnly(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) != 0)
        return true;
    // Root may write anything; the permission bits still say whether the
    // owner meant the file to be written, so they decide for everyone.
    mode_t bit = S_IWOTH;
    if (st.st_uid == ::geteuid())
        bit = S_IWUSR;
    else if (st.st_gid == ::getegid())
        bit = S_IWGRP;
    if ((st.st_mode & bit) == 0)
        return true;
    // A read-only mount refuses writes whatever the bits say.
    return ::access(native.constData(), W_OK) != 0;
#else
    const QFileInfo info(path);
    return !info.exists() || !info.isWritable();
#endif
}

bool exists(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    return !(info.isFile() && info.size() == 0);
}

} // namespace LibraryFile
