#include "store/Library.h"

#include "store/DamageCheck.h"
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
                                       const IndexProgress& progress, DamageCheckTime check)
{
    StoreResult<LibraryFile::Opened> opened =
        LibraryFile::open(path, progress, check == DamageCheckTime::InBackground);
    if (error)
        *error = opened.error;
    if (!opened.ok())
        return nullptr;
    std::unique_ptr<Library> library(
        new Library(std::move(opened.value.db), opened.value.damaged,
                    opened.value.version >= Schema::kThreadKeysSince));
    library->mUpgradeFailure = opened.value.upgradeFailure;
    if (opened.value.checkLater)
        library->checkInBackground();
    return library;
}

void Library::checkInBackground()
{
    mCheckPending = true;
    // A write waits for the verdict; one that finds damage is refused, as
    // every write to a damaged file is, and the event loop tells it.
    mDb->holdWrites([this] {
        startDamageCheck();
        mDamaged = mCheck->damaged();
        return !mDamaged;
    });
}

void Library::startDamageCheck()
{
    if (!mCheckPending || mCheck)
        return;
    mCheck = std::make_unique<DamageCheck>(path(), [this] {
        QMetaObject::invokeMethod(this, [this] { settleDamage(); }, Qt::QueuedConnection);
    });
}

void Library::settleDamage()
{
    if (!mCheck)
        return;
    mDamaged = mCheck->damaged();
    mCheck.reset();
    mCheckPending = false;
    mDb->settleWrites(!mDamaged);
    if (mDamaged)
        emit damageFound();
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
