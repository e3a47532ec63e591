#pragma once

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
    struct Result
    {
        bool done = false;
        qint64 oldSize = 0; // the library's size before
        qint64 newSize = 0; // the compacted file's size
        QString error;      // what failed, when not done
        QString warning;    // done, but something after the last step failed
        // The backup was refused before anything was written: the
        // destination is the library itself, or something is already there
        // (error says which).
        bool destinationTaken = false;
        // A backup of a damaged library holds the rows that could be read.
        bool damaged = false;
        qint64 copiedRows = 0;
        qint64 unreadableRows = 0;

        // What a backup of a damaged library says: the rows it saved, then
        // the rows it could not read.
        QString rescueReport() const;
    };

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
    Result compact(Library& library);
    // Writes a compacted copy of the library to destination, which must not
    // exist; the library itself is not changed. Of a damaged library it
    // copies every row that can still be read.
    Result backup(Library& library, const QString& destination);

private:
    void writeCopy(Library& library, const QString& temporary, Result& result);

    FileOps& mOps;
};
