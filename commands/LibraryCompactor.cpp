/*
 * Compacts a library in place or writes a backup of it, as a chain of steps run through a
 * StepRunner. Before each step doing is set to the text for its failure; the endWith policy turns
 * a Fault into result.error from that text and ends the chain. A backup is checked, staged beside
 * its destination, filled, flushed and then moved to its final name. Trouble after that point only
 * gives a warning or a size of 0, because the work itself is done.
 */
#include "commands/LibraryCompactor.h"

#include "commands/FileOps.h"
#include "store/Database.h"
#include "store/DbHelper.h"
#include "store/Fault.h"
#include "store/Rescue.h"
#include "store/Schema.h"
#include "store/StagingFile.h"
#include "store/StepRunner.h"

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
    // For a link whose target is gone canonicalFilePath is empty, and reading the size then fails
    // before any database is opened.
    const QFileInfo info(path);
    return info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Ends the handler at the first failure, saying what was being done and, when
// the fault has something to add, why.
StepRunner::Policy endWith(QString& error, const QString& doing)
{
    // Both strings are captured by reference, so they must outlive the runner, and doing is read
    // only when a fault arrives. With doing "cannot open A" and the description "no access", the
    // error is "cannot open A (no access)".
    return [&error, &doing](const Fault& fault) {
        error = fault.description().isEmpty()
                    ? doing
                    : doing + QStringLiteral(" (") + fault.description() + QLatin1Char(')');
        return StepRunner::Outcome::End;
    };
}

} // namespace

LibraryCompactor::Result LibraryCompactor::compact(const QString& path)
{
    Result result;
    const QString library = realFile(path);
    std::unique_ptr<Database> db;
    QString doing;
    StepRunner run(endWith(result.error, doing));

    doing = QStringLiteral("cannot read the library file '%1'").arg(shown(library));
    // Has to be read before the compaction, which changes this same file.
    run.step([&] { result.oldSize = mOps.size(library); });
    StagingFile::removeLeftovers(QFileInfo(library).absolutePath(), kCompactKind);
    doing = QStringLiteral("the library file '%1' is read-only").arg(shown(library));
    // Tested ahead of the opening, so the user reads about the permissions and not about a failed
    // open.
    run.step([&] {
        if (DbHelper::IsLibraryReadOnly(library))
            throw Fault(FaultCode::ReadOnly,
                        QStringLiteral("Cannot update. Database or object is read-only."));
    });
    doing = QStringLiteral("cannot open the library file '%1'").arg(shown(library));
    run.step([&] { db = Database::open(library, false); });
    doing = QStringLiteral("the library file '%1' is damaged; Backup can save every post that is "
                           "still readable into a new library")
                .arg(shown(library));
    run.step([&] {
        // The empty description makes endWith leave out the brackets, so the user sees the advice
        // in doing alone.
        if (Rescue::isDamaged(*db))
            throw Fault(FaultCode::NotALibrary, QString());
    });
    doing = QStringLiteral("cannot compact the library");
    run.step([&] {
        try {
            mOps.compactInPlace(*db);
        } catch (const Fault& fault) {
            // The policy sees the fault only after the rethrow, so changing doing here still
            // changes the message. Other codes keep the general text.
            if (fault.code() == FaultCode::Locked)
                doing = QStringLiteral("the library is in use by another program");
            throw;
        }
    });
    // Closes the database on success and failure alike, before the new size is read.
    db.reset();
    if (run.ended())
        return result;
    result.done = true;
    try {
        // The compaction has already succeeded, so an unreadable size must not turn it into a
        // failure; 0 stands for unknown.
        result.newSize = mOps.size(library);
    } catch (const Fault&) {
        result.newSize = 0;
    }
    return result;
}

// Fills the temporary file in one of two ways: a sound library is copied as a whole, a damaged one
// row by row into a new library. The two row counts stay 0 for a sound one. Faults pass through to
// the step that called it.
void LibraryCompactor::writeCopy(const QString& source, const QString& temporary, Result& result)
{
    const std::unique_ptr<Database> db = Database::open(source, true);
    result.damaged = Rescue::isDamaged(*db);
    if (!result.damaged) {
        mOps.copyCompacted(*db, temporary);
        return;
    }
    const std::unique_ptr<Database> copy = Database::open(temporary, false);
    // The rescued rows need tables to go into, so the schema comes first.
    Schema::create(*copy);
    const Rescue::Counts counts = Rescue::copyReadableRows(*db, *copy);
    result.copiedRows = counts.copied;
    result.unreadableRows = counts.unreadable;
}

LibraryCompactor::Result LibraryCompactor::backup(const QString& source,
                                                  const QString& destination)
{
    Result result;
    const QFileInfo target(destination);
    const QString folder = target.absolutePath();
    // Empty until its step has run, and still empty when an earlier step failed.
    std::optional<StagingFile> temporary;
    QString doing;
    StepRunner run(endWith(result.error, doing));

    doing = QStringLiteral("cannot read the library file '%1'").arg(shown(source));
    run.step([&] { result.oldSize = mOps.size(source); });
    doing = QStringLiteral("cannot write a file named '%1'").arg(shown(destination));
    run.step([&] {
        // An early refusal that saves the work of copying. It cannot rule out a file that appears
        // later; moveNoReplace covers that.
        if (mOps.exists(destination))
            throw Fault(FaultCode::DatabaseExists, QStringLiteral("the file already exists"));
        if (!QFileInfo(folder).isDir())
            throw Fault(FaultCode::InvalidPath,
                        QStringLiteral("'%1' is not a folder").arg(shown(folder)));
        StagingFile::removeLeftovers(folder, kBackupKind);
    });
    doing = QStringLiteral("cannot make the copy in '%1'").arg(shown(folder));
    run.step([&] { temporary.emplace(target.absoluteFilePath(), kBackupKind); });
    // This assignment runs even after a failed step, when temporary may be empty, so it is tested
    // before its path is read.
    doing = QStringLiteral("cannot write the copy '%1'").arg(temporary ? shown(temporary->path()) : QString());
    run.step([&] { writeCopy(source, temporary->path(), result); });
    doing = QStringLiteral("cannot write the copy to disk");
    // Comes before the move, so the destination never names a file whose content has not been
    // flushed.
    run.step([&] { mOps.flushFile(temporary->path()); });
    doing = QStringLiteral("cannot name the copy '%1'").arg(shown(destination));
    run.step([&] {
        mOps.moveNoReplace(temporary->path(), target.absoluteFilePath());
        // Reached only when the move succeeded; after a failed move the staging object keeps
        // charge of its file.
        temporary->release();
    });
    // Ends the staging object before the outcome is returned, whether or not the steps succeeded.
    temporary.reset();
    if (run.ended())
        return result;

    result.done = true;
    try {
        // The backup already has its name here, so a failed flush is reported as a warning and
        // done stays true.
        mOps.flushFolder(folder);
    } catch (const Fault& fault) {
        result.warning = QStringLiteral("The backup may not be on disk yet (%1).")
                             .arg(fault.description());
    }
    try {
        result.newSize = mOps.size(target.absoluteFilePath());
    } catch (const Fault&) {
        result.newSize = 0;
    }
    return result;
}
