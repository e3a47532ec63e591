#pragma once

#include <QString>

class Prompts;

// The window's one prompt for a library file: a file dialog with the library
// files' filter that comes back with the filter the user chose last.
class LibraryFilePrompt
{
public:
    explicit LibraryFilePrompt(Prompts& prompts) : mPrompts(prompts) {}

    // The chosen path; "" when cancelled. save: a dialog for a file to make,
    // whose name gets the extension ".mdb" when it has none; fileName: the
    // name the dialog offers.
    QString ask(const QString& title, bool save, const QString& fileName = QString());
    // The filter chosen last, counted from 1; 0 before the first choice.
    int filterIndex() const { return mFilterIndex; }

private:
    Prompts& mPrompts;
    int mFilterIndex = 0;
};
