#include "commands/LibraryCompactor.h"

#include "commands/FileOps.h"
#include "store/Database.h"
#include "store/Fault.h"
#include "store/StepRunner.h"

#include <QFileInfo>

#include <memory>

namespace {

// Keeps every other program from writing the library until it is released,
// so the compacted copy stays the library's exact content up to the moment
// it takes the library's place.
std::unique_ptr<Database> lockAgainstWriters(const QString& path)
{
    auto db = Database::open(path, false);
    try {
        db->execute(QStringLiteral("BEGIN IMMEDIATE"));
    } catch (const Fault& fault) {
        if (fault.code() != FaultCode::ReadOnly)
            throw;
        // A file we may only read: an open read transaction still keeps any
        // writer from committing.
        db->execute(QStringLiteral("BEGIN"));
        db->query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    }
    return db;
}

// The file a path names; a link keeps pointing at the compacted file.
QString realFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
}

} // namespace

QString LibraryCompactor::freeTemporaryName(const QString& target)
{
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        const QString candidate = mOps.temporaryName(target);
        if (!mOps.exists(candidate))
            return candidate;
    }
    throw Fault(FaultCode::DatabaseExists,
                QStringLiteral("every name tried for a temporary file in '%1' is already taken")
                    .arg(QFileInfo(target).absolutePath()));
}

void LibraryCompactor::writeCopy(const QString& source, const QString& temporary,
                                 bool* ownsTemporary)
{
    const std::unique_ptr<Database> db = Database::open(source, true);
    try {
        *ownsTemporary = true;
        mOps.compact(*db, temporary);
    } catch (const Fault& fault) {
        // Someone else made a file by that name in the meantime: not ours to remove.
        if (fault.code() == FaultCode::DatabaseExists)
            *ownsTemporary = false;
        throw;
    }
}

LibraryCompactor::Result LibraryCompactor::compact(const QString& path)
{
    Result result;
    const QString library = realFile(path);
    const QString folder = QFileInfo(library).absolutePath();
    QString temporary;
    bool ownsTemporary = false;
    std::unique_ptr<Database> lock;
    QString doing;
    StepRunner run([&](const Fault& fault) {
        result.error = doing + QStringLiteral(" (") + fault.description() + QLatin1Char(')');
        return StepRunner::Outcome::End;
    });

    doing = QStringLiteral("cannot read the library file '%1'").arg(library);
    run.step([&] { result.oldSize = mOps.size(library); });
    doing = QStringLiteral("cannot find a name for the temporary file");
    run.step([&] { temporary = freeTemporaryName(library); });
    doing = QStringLiteral("cannot lock the library");
    run.step([&] {
        try {
            lock = lockAgainstWriters(library);
        } catch (const Fault& fault) {
            if (fault.code() == FaultCode::Locked)
                doing = QStringLiteral("the library is in use by another program");
            throw;
        }
    });
    doing = QStringLiteral("cannot write the compacted copy '%1'").arg(temporary);
    run.step([&] { writeCopy(library, temporary, &ownsTemporary); });
    doing = QStringLiteral("cannot write the compacted copy to disk");
    run.step([&] { mOps.flushFile(temporary); });
    doing = QStringLiteral("cannot give the compacted copy the library's permissions");
    run.step([&] { mOps.copyPermissions(library, temporary); });
    doing = QStringLiteral("cannot put the compacted copy in the library's place");
    run.step([&] { mOps.replace(temporary, library); });

    if (run.ended()) {
        lock.reset();
        if (ownsTemporary)
            mOps.remove(temporary);
        return result;
    }
    // From here on the library is the compacted file.
    ownsTemporary = false;
    result.done = true;
    try {
        mOps.flushFolder(folder);
    } catch (const Fault& fault) {
        result.warning = QStringLiteral("The new library file may not be on disk yet (%1).")
                             .arg(fault.description());
    }
    lock.reset();
    try {
        result.newSize = mOps.size(library);
    } catch (const Fault&) {
        result.newSize = 0;
    }
    return result;
}

LibraryCompactor::Result LibraryCompactor::backup(const QString& source,
                                                  const QString& destination)
{
    Result result;
    const QFileInfo target(destination);
    const QString folder = target.absolutePath();
    QString temporary;
    bool ownsTemporary = false;
    QString doing;
    StepRunner run([&](const Fault& fault) {
        result.error = doing + QStringLiteral(" (") + fault.description() + QLatin1Char(')');
        return StepRunner::Outcome::End;
    });

    doing = QStringLiteral("cannot read the library file '%1'").arg(source);
    run.step([&] { result.oldSize = mOps.size(source); });
    doing = QStringLiteral("cannot write a file named '%1'").arg(destination);
    run.step([&] {
        if (mOps.exists(destination))
            throw Fault(FaultCode::DatabaseExists, QStringLiteral("the file already exists"));
        if (!QFileInfo(folder).isDir())
            throw Fault(FaultCode::InvalidPath,
                        QStringLiteral("'%1' is not a folder").arg(folder));
    });
    doing = QStringLiteral("cannot find a name for the temporary file");
    run.step([&] { temporary = freeTemporaryName(target.absoluteFilePath()); });
    doing = QStringLiteral("cannot write the copy '%1'").arg(temporary);
    run.step([&] { writeCopy(source, temporary, &ownsTemporary); });
    doing = QStringLiteral("cannot write the copy to disk");
    run.step([&] { mOps.flushFile(temporary); });
    doing = QStringLiteral("cannot name the copy '%1'").arg(destination);
    run.step([&] { mOps.moveNoReplace(temporary, target.absoluteFilePath()); });

    if (run.ended()) {
        if (ownsTemporary)
            mOps.remove(temporary);
        return result;
    }
    result.done = true;
    try {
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
