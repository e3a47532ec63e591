#pragma once

#include <QString>

// Moving a finished file into its place, and making it reach the disk. Each
// throws a Fault that says what failed and why.
namespace FileMove {

// Makes the file's content reach the disk.
void flushFile(const QString& path);
// Makes the folder's entries (a rename, a new file) reach the disk.
void flushFolder(const QString& folder);
// Puts from in the place of to in one step: at any moment to names either
// the old file or the new one.
void replace(const QString& from, const QString& to);
// Moves from to to in one step; fails with DatabaseExists, changing nothing,
// when to exists.
void moveNoReplace(const QString& from, const QString& to);

} // namespace FileMove
