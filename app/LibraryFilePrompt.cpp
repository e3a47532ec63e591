/*
 * Asks for a library path through the shared file dialog and remembers the filter between calls.
 */
#include "app/LibraryFilePrompt.h"

#include "app/Prompts.h"
#include "app/WindowTexts.h"

#include <QFileInfo>

QString LibraryFilePrompt::ask(const QString& title, bool save, const QString& fileName)
{
    int index = mFilterIndex;
    QString chosen = mPrompts.fileDialog(WindowTexts::libraryFilter(), title, save, fileName, &index);
    // A library file to make ends in the libraries' extension.
    if (save && !chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".mdb");
    // A cancelled dialog leaves the remembered filter as it was.
    if (!chosen.isEmpty())
        mFilterIndex = index;
    return chosen;
}
