#pragma once

#include "store/StoreError.h"

#include <QString>

// Moving a finished file into its place, and making it reach the disk. Each
// returns the error that says what failed and why, or none.
namespace FileMove {

// Makes the file's content reach the disk.
StoreError flushFile(const QString& path);
// Makes the folder's entries (a rename, a new file) reach the disk.
StoreError flushFolder(const QString& folder);
// Puts from in the place of to in one step: at any moment to names either
// the old file or the new one.
StoreError replace(const QString& from, const QString& to);
// Moves from to to in one step; fails with Exists, changing nothing,
// when to exists.
StoreError moveNoReplace(const QString& from, const QString& to);

} // namespace FileMove
