#include "store/Library.h"

#include "store/Database.h"
#include "store/LibraryFile.h"
#include "store/Schema.h"

#include <QFileInfo>

// The library as an object: what opening the file gives, and what it says of
// itself. The file's life cycle is LibraryFile's; the queries live in
// LibraryThreads.cpp, LibraryPosts.cpp and LibrarySearch.cpp, its upkeep in
// LibraryUpkeep.cpp.

StoreError Library::create(const QString& path)
{
    return LibraryFile::create(path);
}

std::unique_ptr<Library> Library::open(const QString& path, StoreError* error,
                                       const IndexProgress& progress)
{
    StoreResult<LibraryFile::Opened> opened = LibraryFile::open(path, progress);
    if (error)
        *error = opened.error;
    if (!opened.ok())
        return nullptr;
    std::unique_ptr<Library> library(
        new Library(std::move(opened.value.db), opened.value.damaged,
                    opened.value.version >= Schema::kThreadKeysSince));
    library->mUpgradeFailure = opened.value.upgradeFailure;
    return library;
}

bool Library::isFileReadOnly(const QString& path)
{
    return LibraryFile::isReadOnly(path);
}

bool Library::fileExists(const QString& path)
{
    return LibraryFile::exists(path);
}

Library::Library(std::unique_ptr<Database> db, bool damaged, bool keyed)
    : mDb(std::move(db)), mDamaged(damaged), mKeyed(keyed)
{
}

Library::~Library() = default;

QString Library::path() const
{
    return mDb->path();
}

bool Library::isReadOnly() const
{
    return mDb->isReadOnly();
}

LibraryProperties Library::properties()
{
    LibraryProperties properties;
    properties.version = mDb->versionText();
    properties.fileSize = QFileInfo(path()).size();
    properties.updatable = !mDb->isReadOnly();
    return properties;
}
