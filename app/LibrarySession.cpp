#include "app/LibrarySession.h"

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
    std::unique_ptr<Library> library = Library::open(path, &error, mUpgradeProgress);
    if (!library)
        return error;
    mLibrary = std::move(library);
    mPath = path;
    emit opened();
    return {};
}

void LibrarySession::close()
{
    mLibrary.reset();
}

bool LibrarySession::require()
{
    if (mLibrary)
        return true;
    mPrompts.message(WindowTexts::noLibraryMessage(), WindowTexts::kCaption);
    return false;
}
