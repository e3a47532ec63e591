#include "maintenance/LibraryCompactor.h"

#include "maintenance/FileOps.h"
#include "store/Database.h"
#include "store/Fault.h"
#include "store/Library.h"
#include "store/LibraryGuard.h"
#include "store/Rescue.h"
#include "store/Schema.h"
#include "store/StagingFile.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <optional>

namespace {

// Earlier versions wrote compacted copies under this kind of name; a backup
// of theirs did too.
const QString kCompactKind = QStringLiteral("compact");
const QString kBackupKind = QStringLiteral("backup");

// The file a path names; a link keeps pointing at the compacted file.
QString realFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// What was being done and, when the fault has something to add, why.
QString describe(const QString& doing, const Fault& fault)
{
    return fault.description().isEmpty()
               ? doing
               : doing + QStringLiteral(" (") + fault.description() + QLatin1Char(')');
}

// Runs one step; on a fault, error says what went wrong.
template <typename Step>
bool attempt(QString& error, const QString& doing, Step step)
{
    try {
        step();
        return true;
    } catch (const Fault& fault) {
        error = describe(doing, fault);
        return false;
    }
}

// The size of a file that was just written; 0 when it cannot be read, since
// the work itself is done.
qint64 sizeAfter(FileOps& ops, const QString& path)
{
    try {
        return ops.size(path);
    } catch (const Fault&) {
        return 0;
    }
}

} // namespace

QString LibraryCompactor::Result::rescueReport() const
{
    return QStringLiteral("The library is damaged. The backup holds the %1 rows that could still "
                          "be read; %2 rows could not be read and are missing from it.")
        .arg(copiedRows)
        .arg(unreadableRows);
}

bool LibraryCompactor::isTaken(const QString& destination)
{
    return mOps.exists(destination);
}

QString LibraryCompactor::refusal(const QString& library, const QString& destination)
{
    if (LibraryGuard::isLibraryFile(library, destination))
        return LibraryGuard::refusal(destination);
    return isTaken(destination) ? kExistsMessage : QString();
}

LibraryCompactor::Result LibraryCompactor::compact(Library& library)
{
    Result result;
    const QString file = realFile(library.path());

    if (!attempt(result.error,
                 QStringLiteral("cannot read the library file '%1'").arg(shown(file)),
                 [&] { result.oldSize = mOps.size(file); }))
        return result;
    StagingFile::removeLeftovers(QFileInfo(file).absolutePath(), kCompactKind);
    if (Library::isFileReadOnly(file)) {
        result.error = QStringLiteral("the library file '%1' is read-only (Cannot update. "
                                      "Database or object is read-only.)")
                           .arg(shown(file));
        return result;
    }
    bool damaged = false;
    if (!attempt(result.error, QStringLiteral("cannot read the library file '%1'").arg(shown(file)),
                 [&] { damaged = Rescue::isDamaged(library.database()); }))
        return result;
    if (damaged) {
        result.error = QStringLiteral("the library file '%1' is damaged; Backup can save every "
                                      "post that is still readable into a new library")
                           .arg(shown(file));
        return result;
    }
    try {
        mOps.compactInPlace(library.database());
    } catch (const Fault& fault) {
        result.error = describe(fault.code() == FaultCode::Locked
                                    ? QStringLiteral("the library is in use by another program")
                                    : QStringLiteral("cannot compact the library"),
                                fault);
        return result;
    }
    result.done = true;
    result.newSize = sizeAfter(mOps, file);
    return result;
}

void LibraryCompactor::writeCopy(Library& library, const QString& temporary, Result& result)
{
    Database& source = library.database();
    result.damaged = Rescue::isDamaged(source);
    if (!result.damaged) {
        mOps.copyCompacted(source, temporary);
        return;
    }
    const std::unique_ptr<Database> copy = Database::open(temporary, false);
    Schema::create(*copy);
    const Rescue::Counts counts = Rescue::copyReadableRows(source, *copy);
    result.copiedRows = counts.copied;
    result.unreadableRows = counts.unreadable;
}

LibraryCompactor::Result LibraryCompactor::backup(Library& library, const QString& destination)
{
    Result result;
    const QString source = library.path();
    if (const QString why = refusal(source, destination); !why.isEmpty()) {
        result.destinationTaken = true;
        result.error = why;
        return result;
    }
    const QFileInfo target(destination);
    const QString folder = target.absolutePath();

    if (!attempt(result.error,
                 QStringLiteral("cannot read the library file '%1'").arg(shown(source)),
                 [&] { result.oldSize = mOps.size(source); }))
        return result;
    if (!QFileInfo(folder).isDir()) {
        result.error = QStringLiteral("cannot write a file named '%1' ('%2' is not a folder)")
                           .arg(shown(destination), shown(folder));
        return result;
    }
    StagingFile::removeLeftovers(folder, kBackupKind);
    std::optional<StagingFile> temporary;
    if (!attempt(result.error, QStringLiteral("cannot make the copy in '%1'").arg(shown(folder)),
                 [&] { temporary.emplace(target.absoluteFilePath(), kBackupKind); }))
        return result;
    // The temporary file goes away with temporary unless it took its name.
    const bool written =
        attempt(result.error,
                QStringLiteral("cannot write the copy '%1'").arg(shown(temporary->path())),
                [&] { writeCopy(library, temporary->path(), result); }) &&
        attempt(result.error, QStringLiteral("cannot write the copy to disk"),
                [&] { mOps.flushFile(temporary->path()); }) &&
        attempt(result.error, QStringLiteral("cannot name the copy '%1'").arg(shown(destination)),
                [&] {
                    mOps.moveNoReplace(temporary->path(), target.absoluteFilePath());
                    temporary->release();
                });
    temporary.reset();
    if (!written)
        return result;

    result.done = true;
    try {
        mOps.flushFolder(folder);
    } catch (const Fault& fault) {
        result.warning = QStringLiteral("The backup may not be on disk yet (%1).")
                             .arg(fault.description());
    }
    result.newSize = sizeAfter(mOps, target.absoluteFilePath());
    return result;
}
