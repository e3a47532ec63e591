#pragma once

#include "maintenance/UpkeepResult.h"
#include "store/StoreError.h"

#include <QString>

class FileOps;
class Library;

// Compaction and backup of an open library. Both work while the library
// stays open, for this program and any other.
//
// Compaction works on the file in place, as one unit through the engine's
// journal: a failure or a crash leaves the library as it was, and every other
// program that has the library open goes on reading and writing it.
//
// A backup is built under a temporary name beside its destination, put on
// disk, and only then given its name, which it never takes from an existing
// file. Leftovers of a run that was killed are removed by the next run of the
// same operation in that folder.
class LibraryCompactor
{
public:
    static inline const QString kExistsMessage =
        QStringLiteral("File already exists please choose a different name.");

    explicit LibraryCompactor(FileOps& ops) : mOps(ops) {}

    // True when a backup into destination would be refused because
    // something is already there (an empty file too).
    bool isTaken(const QString& destination);
    // Why a backup of the library file at library into destination is
    // refused before anything is written: the destination is the library
    // under another name, or is taken (kExistsMessage). Empty when it is not.
    QString refusal(const QString& library, const QString& destination);

    // Compacts the library's file. Refuses a library that its permissions
    // keep from being written, a damaged one, and one that another program
    // is in the middle of using.
    UpkeepResult compact(Library& library);
    // Writes a compacted copy of the library to destination, which must not
    // exist; the library itself is not changed. Of a damaged library it
    // copies every row that can still be read.
    UpkeepResult backup(Library& library, const QString& destination);

private:
    StoreError writeCopy(Library& library, const QString& temporary, UpkeepResult& result);

    FileOps& mOps;
};
