#pragma once

#include <QString>

class Database;

// The file operations that compaction and backup are made of. Each one throws
// a Fault saying what went wrong. The default implementation works on the
// real file system; tests derive from it to make one operation fail.
class FileOps
{
public:
    virtual ~FileOps() = default;

    virtual bool exists(const QString& path);
    virtual qint64 size(const QString& path);

    // Compacts the open library in place, as one unit, so that every other
    // connection to it stays valid.
    virtual void compactInPlace(Database& library);
    // Writes a compacted copy of the open database into an empty file.
    virtual void copyCompacted(Database& source, const QString& destination);
    // Makes the file's content reach the disk.
    virtual void flushFile(const QString& path);
    // Makes the folder's entries (a rename, a new file) reach the disk.
    virtual void flushFolder(const QString& folder);
    // Moves from to to in one step; fails, changing nothing, when to exists.
    virtual void moveNoReplace(const QString& from, const QString& to);
};
