#pragma once

#include "store/StoreError.h"

#include <QString>

class Library;

// The file operations that compaction and backup are made of. Each one
// returns the error that says what went wrong, or none. The default
// implementation works on the real file system; tests derive from it to make
// one operation fail.
class FileOps
{
public:
    virtual ~FileOps() = default;

    virtual bool exists(const QString& path);
    virtual StoreResult<qint64> size(const QString& path);

    // Compacts the open library in place, as one unit, so that every other
    // connection to it stays valid.
    virtual StoreError compactInPlace(Library& library);
    // Writes a compacted copy of the open library into an empty file.
    virtual StoreError copyCompacted(Library& source, const QString& destination);
    // Makes the file's content reach the disk.
    virtual StoreError flushFile(const QString& path);
    // Makes the folder's entries (a rename, a new file) reach the disk.
    virtual StoreError flushFolder(const QString& folder);
    // Moves from to to in one step; fails, changing nothing, when to exists.
    virtual StoreError moveNoReplace(const QString& from, const QString& to);
};
