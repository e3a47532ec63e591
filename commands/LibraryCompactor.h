#pragma once

#include <QString>

class FileOps;

// Compaction and backup of a library file that is not open in the program.
// Both build a compacted copy under a temporary name beside its destination,
// put it on disk, and only then give it its name, so that a failure at any
// step leaves the library and the destination as they were.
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
    };

    explicit LibraryCompactor(FileOps& ops) : mOps(ops) {}

    // Replaces the library file at path with a compacted copy of itself. No
    // other program may write the library meanwhile.
    Result compact(const QString& path);
    // Writes a compacted copy of the library at source to destination, which
    // must not exist; the library itself is not changed.
    Result backup(const QString& source, const QString& destination);

    // Tries this many candidates before it gives up on finding a free name.
    static constexpr int kTemporaryAttempts = 16;

private:
    QString freeTemporaryName(const QString& target);
    void writeCopy(const QString& source, const QString& temporary, bool* ownsTemporary);

    FileOps& mOps;
};
