/*
 * Shrinks an open library in place, or writes a compacted copy of it under a new name, and reports
 * the outcome as an UpkeepResult. Both run as a chain of steps whose StoreError is turned into a
 * message, and the first failing step ends the run. The result starts out as Failed and becomes
 * None only once the compaction is done or the copy has its final name. Compacting, flushing and
 * moving go through FileOps; the damage check and the rescue belong to the Library.
 */
#include "maintenance/LibraryCompactor.h"

#include "maintenance/FileOps.h"
#include "store/Library.h"
#include "store/LibraryGuard.h"
#include "store/StagingFile.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

// Earlier versions wrote compacted copies under this kind of name; a backup
// of theirs did too.
const QString kCompactKind = QStringLiteral("compact");
const QString kBackupKind = QStringLiteral("backup");

// The file a path names; a link keeps pointing at the compacted file.
QString realFile(const QString& path)
{
    // For a link the target's own path is used, so the size, the leftovers' folder and the
    // read-only check in compact concern the file that holds the data, not the place where the
    // link lies.
    const QFileInfo info(path);
    return info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// What was being done and, when the error has something to add, why.
QString describe(const QString& doing, const StoreError& error)
{
    return error.message.isEmpty() ? doing
                                   : doing + QStringLiteral(" (") + error.message + QLatin1Char(')');
}

// Sets result's failure from a step's error; true when the step went well.
bool succeeded(UpkeepResult& result, const QString& doing, const StoreError& error)
{
    // A step that went well leaves the result untouched: its kind stays Failed until the caller
    // sets None at the end.
    if (error.ok())
        return true;
    result.kind = UpkeepResult::Kind::Failed;
    result.message = describe(doing, error);
    return false;
}

// Relies on UpkeepResult starting as Failed, so only the message is set. The result is a fresh one
// and carries no oldSize.
UpkeepResult failure(const QString& message)
{
    UpkeepResult result;
    result.message = message;
    return result;
}

} // namespace

QString UpkeepResult::rescueReport() const
{
    return QStringLiteral("The library is damaged. The backup holds the %1 rows that could still "
                          "be read; %2 rows could not be read and are missing from it.")
        .arg(rescued ? rescued->copied : 0)
        .arg(rescued ? rescued->unreadable : 0);
}

bool LibraryCompactor::isTaken(const QString& destination)
{
    return mOps.exists(destination);
}

QString LibraryCompactor::refusal(const QString& library, const QString& destination)
{
    // Asked before isTaken, because the library's own file exists too and would otherwise be
    // reported merely as a name already in use.
    if (LibraryGuard::isLibraryFile(library, destination))
        return LibraryGuard::refusal(destination);
    return isTaken(destination) ? kExistsMessage : QString();
}

UpkeepResult LibraryCompactor::compact(Library& library)
{
    UpkeepResult result;
    const QString file = realFile(library.path());
    const QString reading = QStringLiteral("cannot read the library file '%1'").arg(shown(file));

    const StoreResult<qint64> before = mOps.size(file);
    if (!succeeded(result, reading, before.error))
        return result;
    result.oldSize = before.value;
    StagingFile::removeLeftovers(QFileInfo(file).absolutePath(), kCompactKind);
    if (Library::isFileReadOnly(file))
        return failure(QStringLiteral("the library file '%1' is read-only (Cannot update. "
                                      "Database or object is read-only.)")
                           .arg(shown(file)));
    const StoreResult<bool> damaged = library.findDamage();
    if (!succeeded(result, reading, damaged.error))
        return result;
    // Only a sound library is compacted. A damaged one is left as it is, since backup can still
    // copy its readable rows through writeCopy.
    if (damaged.value)
        return failure(QStringLiteral("the library file '%1' is damaged; Backup can save every "
                                      "post that is still readable into a new library")
                           .arg(shown(file)));
    const StoreError compacted = mOps.compactInPlace(library);
    // Busy gets wording of its own because the user can act on it. An error of that kind with the
    // message "locked" reads "the library is in use by another program (locked)".
    if (!succeeded(result,
                   compacted.kind == StoreError::Kind::Busy
                       ? QStringLiteral("the library is in use by another program")
                       : QStringLiteral("cannot compact the library"),
                   compacted))
        return result;
    result.kind = UpkeepResult::Kind::None;
    // The work is done; a size that cannot be read is shown as 0.
    result.newSize = mOps.size(file).value;
    return result;
}

StoreError LibraryCompactor::writeCopy(Library& library, const QString& temporary, UpkeepResult& result)
{
    const StoreResult<bool> damaged = library.findDamage();
    if (!damaged.ok())
        return damaged.error;
    // A sound library is copied whole; a damaged one is rescued row by row, and result.rescued is
    // set only in that case, which is how the caller can tell the two kinds of backup apart.
    if (!damaged.value)
        return mOps.copyCompacted(library, temporary);
    const StoreResult<Rescue::Counts> rescued = library.rescueInto(temporary);
    if (rescued.ok())
        result.rescued = rescued.value;
    return rescued.error;
}

UpkeepResult LibraryCompactor::backup(Library& library, const QString& destination)
{
    UpkeepResult result;
    const QString source = library.path();
    // An early answer, not a guarantee: a file that appears at the destination after this check
    // makes moveNoReplace fail later, and the backup then ends as Failed instead of Refused.
    if (const QString why = refusal(source, destination); !why.isEmpty()) {
        result.kind = UpkeepResult::Kind::Refused;
        result.message = why;
        return result;
    }
    const QFileInfo target(destination);
    const QString folder = target.absolutePath();

    const StoreResult<qint64> before = mOps.size(source);
    if (!succeeded(result, QStringLiteral("cannot read the library file '%1'").arg(shown(source)),
                   before.error))
        return result;
    result.oldSize = before.value;
    if (!QFileInfo(folder).isDir())
        return failure(QStringLiteral("cannot write a file named '%1' ('%2' is not a folder)")
                           .arg(shown(destination), shown(folder)));
    // Must come before the new staging file is made, which is of the same kind.
    StagingFile::removeLeftovers(folder, kBackupKind);
    // The temporary file goes away with temporary unless it took its name.
    std::optional<StagingFile> temporary;
    temporary.emplace(target.absoluteFilePath(), kBackupKind);
    if (!succeeded(result, QStringLiteral("cannot make the copy in '%1'").arg(shown(folder)),
                   temporary->error()))
        return result;
    // The order matters, and && stops at the first failure. The content is flushed before the
    // move, so that the final name never stands for data that has not been put on disk.
    const bool written =
        succeeded(result, QStringLiteral("cannot write the copy '%1'").arg(shown(temporary->path())),
                  writeCopy(library, temporary->path(), result)) &&
        succeeded(result, QStringLiteral("cannot write the copy to disk"),
                  mOps.flushFile(temporary->path())) &&
        succeeded(result, QStringLiteral("cannot name the copy '%1'").arg(shown(destination)),
                  mOps.moveNoReplace(temporary->path(), target.absoluteFilePath()));
    // After the move the file belongs to the destination, so the staging object has to let go of
    // it before it is destroyed.
    if (written)
        temporary->release();
    temporary.reset();
    if (!written) {
        // The rescue may have succeeded before the flush or the move failed. No backup exists
        // then, so its row counts must not be reported.
        result.rescued.reset();
        return result;
    }

    result.kind = UpkeepResult::Kind::None;
    // The copy already has its name, so a failure here is a warning and the backup still counts as
    // done.
    if (const StoreError flushed = mOps.flushFolder(folder); !flushed.ok())
        result.warning = QStringLiteral("The backup may not be on disk yet (%1).").arg(flushed.message);
    result.newSize = mOps.size(target.absoluteFilePath()).value;
    return result;
}
