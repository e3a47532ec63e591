/*
 * Owns the one open library and replaces it only when another has opened successfully. Damage
 * checks are held back until startChecks, after which each newly opened library starts its own.
 */
#include "app/LibrarySession.h"

#include "app/LibraryMenu.h"
#include "app/Prompts.h"
#include "app/WindowTexts.h"
#include "store/Library.h"

LibrarySession::LibrarySession(Prompts& prompts, QObject* parent)
    : QObject(parent), mPrompts(prompts)
{
}

LibrarySession::~LibrarySession() = default;

StoreError LibrarySession::open(const QString& path)
{
    StoreError error;
    std::unique_ptr<Library> library =
        Library::open(path, &error, mUpgradeProgress, Library::DamageCheckTime::InBackground);
    if (!library)
        return error;
    // Damage the check finds after the window shows is told as damage found
    // at the opening is.
    connect(library.get(), &Library::damageFound, this, [this] {
        LibraryMenu::reportDamage(mPrompts);
        emit damageFound();
    });
    // Destroys the former library, so pointers taken from library() earlier are no longer valid.
    mLibrary = std::move(library);
    mPath = path;
    // Starts after the connection above, so that no finding is missed.
    if (mChecksStarted)
        mLibrary->startDamageCheck();
    emit opened();
    return {};
}

void LibrarySession::close()
{
    // The path is kept, though no library is open.
    mLibrary.reset();
}

void LibrarySession::startChecks()
{
    mChecksStarted = true;
    if (mLibrary)
        mLibrary->startDamageCheck();
}

bool LibrarySession::require()
{
    if (mLibrary)
        return true;
    mPrompts.message(WindowTexts::noLibraryMessage(), WindowTexts::kCaption);
    return false;
}
