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

    // A candidate name for a temporary file in the folder of target. The
    // caller checks that nothing uses it yet.
    virtual QString temporaryName(const QString& target);
    virtual bool exists(const QString& path);
    virtual qint64 size(const QString& path);

    // Writes a compacted copy of the open database to a file that must not
    // exist yet.
    virtual void compact(Database& source, const QString& destination);
    // Makes the file's content reach the disk.
    virtual void flushFile(const QString& path);
    // Makes the folder's entries (a rename, a new file) reach the disk.
    virtual void flushFolder(const QString& folder);
    // Gives to the permission bits (and, where allowed, the owner) of from.
    virtual void copyPermissions(const QString& from, const QString& to);
    // Puts from in the place of to in one step: at any moment to names either
    // the old file or the new one.
    virtual void replace(const QString& from, const QString& to);
    // Moves from to to in one step; fails, changing nothing, when to exists.
    virtual void moveNoReplace(const QString& from, const QString& to);
    // Removes a file; false when it could not be removed.
    virtual bool remove(const QString& path);
};
