/*
 * Guards and remembers the state that commands share: whether a library is open, the last file
 * filter, which commands are enabled, and the reader.
 */
#include "app/Shell.h"

#include "app/Prompts.h"

Shell::Shell(Prompts& prompts, StatusLine& status, Viewer& viewer, QObject* parent)
    : QObject(parent), mPrompts(prompts), mStatus(status), mViewer(viewer)
{
}

bool Shell::requireLibrary()
{
    // Both the flag and the store must agree that a library is open.
    if (mDbOpen && mStore.hasLibrary())
        return true;
    mPrompts.message(kNoLibraryMessage, kCaption);
    return false;
}

QString Shell::GetOpenDLGName(const QString& filter, const QString& title, bool save,
                              const QString& file)
{
    // The dialog works on a copy, so a cancelled prompt leaves the remembered filter unchanged.
    int index = mFilterIdx;
    const QString chosen = mPrompts.fileDialog(filter, title, save, file, &index);
    if (!chosen.isEmpty())
        mFilterIdx = qint16(index);
    return chosen;
}

void Shell::setEnabled(const QString& name, bool enabled)
{
    mEnabled.insert(name, enabled);
    // Emitted even when the state is the same as before.
    emit enabledChanged(name, enabled);
}

bool Shell::isEnabled(const QString& name) const
{
    // A name that was never set counts as enabled.
    return mEnabled.value(name, true);
}

ReaderActions& Shell::reader()
{
    if (!mReader)
        throw Fault(FaultCode::ObjectNotSet,
                    QStringLiteral("Object variable or With block variable not set"));
    return *mReader;
}
