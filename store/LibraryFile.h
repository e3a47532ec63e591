#pragma once

#include "store/SearchIndex.h"
#include "store/StoreError.h"

#include <QString>

#include <memory>

class Database;

// The library file's life cycle: making a new file that appears whole,
// opening one (read-only when it may not be written or is damaged), and
// bringing an older one up to date. Library holds what opening gives.
namespace LibraryFile {

struct Opened
{
    std::unique_ptr<Database> db;
    bool damaged = false;
    // The file was not checked for damage: it needed no upgrade, and the
    // caller checks it once it has opened.
    bool checkLater = false;
    // Why an older library was opened read-only without its upgrade.
    StoreError upgradeFailure;
    // The schema version the file has once opened.
    int version = 0;
};

// Makes a new, empty library file at path (see Library::create).
StoreError create(const QString& path);
// Opens the file at path as a library (see Library::open); the error's
// message names the file and what is wrong with it.
// With checkLater, a file that needs no upgrade is opened without the
// engine's check for damage, which the caller runs after.
StoreResult<Opened> open(const QString& path, const SearchIndex::Progress& progress,
                         bool checkLater = false);
// True when the file's permission bits do not let the current user write
// it (so that it holds for root as well) or its file system is read-only.
bool isReadOnly(const QString& path);
// True when something is at path, except an empty file.
bool exists(const QString& path);

} // namespace LibraryFile
