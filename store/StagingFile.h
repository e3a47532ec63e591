#pragma once

#include "store/StoreError.h"

#include <QString>

// A file that an operation builds under a temporary name in the folder of its
// destination and names only once it is complete, so that the destination is
// either absent or whole, whenever the program stops.
//
// The running program holds a lock on its temporary file for as long as it
// owns it. A program that is killed leaves the file behind without a lock,
// which lets the next run of the same operation in that folder tell leftovers
// from work still in progress and remove only the leftovers. (Where the
// system has no such locks, a temporary that nobody has written for a day
// counts as left over.)
class StagingFile
{
public:
    // Reserves a new, empty temporary file for target, for the operation
    // named kind ("create", "backup"). When no file can be made there,
    // error() says so, naming the folder, and path() is empty.
    StagingFile(const QString& target, const QString& kind);
    // Removes the temporary file, and what the engine kept beside it, unless
    // it was given its final name.
    ~StagingFile();
    StagingFile(const StagingFile&) = delete;
    StagingFile& operator=(const StagingFile&) = delete;

    const QString& path() const { return mPath; }
    const StoreError& error() const { return mError; }
    // The file now has its final name: nothing is left to remove.
    void release();

    // Removes from folder every temporary file of kind that no running
    // program owns, and returns how many it removed. Files of other names,
    // and temporaries still being written, stay.
    static int removeLeftovers(const QString& folder, const QString& kind);
    // Whether fileName is one of this program's temporary names for kind,
    // or a file the engine keeps beside one.
    static bool isTemporaryName(const QString& fileName, const QString& kind);

private:
    void discard();

    QString mPath;
    StoreError mError;
    int mHandle = -1; // open, and locked, while we own the file
    bool mReleased = false;
};
