#pragma once

#include <QString>

class FileOps;

// Compaction and backup of a library file.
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
        // A backup of a damaged library holds the rows that could be read.
        bool damaged = false;
        qint64 copiedRows = 0;
        qint64 unreadableRows = 0;
    };

    explicit LibraryCompactor(FileOps& ops) : mOps(ops) {}

    // Compacts the library file at path. Refuses a library that its
    // permissions keep from being written, a damaged one, and one that
    // another program is in the middle of using.
    Result compact(const QString& path);
    // Writes a compacted copy of the library at source to destination, which
    // must not exist; the library itself is not changed. Of a damaged library
    // it copies every row that can still be read.
    Result backup(const QString& source, const QString& destination);

private:
    void writeCopy(const QString& source, const QString& temporary, Result& result);

    FileOps& mOps;
};
