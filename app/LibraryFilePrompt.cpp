#include "app/LibraryFilePrompt.h"

#include "app/Prompts.h"
#include "app/WindowTexts.h"

QString LibraryFilePrompt::ask(const QString& title, bool save)
{
    int index = mFilterIndex;
    const QString chosen =
        mPrompts.fileDialog(WindowTexts::kLibraryFilter, title, save, QString(), &index);
    if (!chosen.isEmpty())
        mFilterIndex = index;
    return chosen;
}
