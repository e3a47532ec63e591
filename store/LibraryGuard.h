#pragma once

#include <QString>

// Keeps every command that writes a file the user names (an export, a
// backup, a rendered page) off the library in use, whatever name reaches it:
// the same name, a hard link, a symbolic link, a "./" or "../" form, or a
// relative path read from another folder.
namespace LibraryGuard {

// Whether the two paths name one file. Existing files are told apart by
// their identity on disk; a path that names nothing yet is the same as
// another only when neither exists and both would be made in the same place.
bool sameFile(const QString& path, const QString& other);
// Whether writing path would write over the library file at library, or
// over a file the engine keeps beside it while it writes.
bool isLibraryFile(const QString& library, const QString& path);
// What the user is told when a command refuses path for that reason.
QString refusal(const QString& path);

} // namespace LibraryGuard
