#pragma once

#include <QString>

// Every message box, question, input box and file prompt of the program goes
// through this interface: the window shows Qt dialogs, tests answer from a
// script.
class Prompts
{
public:
    enum class Icon { Information, Question, Exclamation, Critical };
    // The answer Enter gives: No where Yes would lose something.
    enum class Default { Yes, No };

    virtual ~Prompts() = default;

    // A modal message with an OK button.
    virtual void message(const QString& text, const QString& title, Icon icon = Icon::Information) = 0;
    // A Yes/No question with the question icon; true for Yes.
    virtual bool askYesNo(const QString& text, const QString& title,
                          Default answer = Default::Yes) = 0;
    // An input box; "" when cancelled, as the program has always read it.
    virtual QString inputBox(const QString& prompt, const QString& title,
                             const QString& defaultText) = 0;
    // A file dialog. filter is in the program's form, pairs of description
    // and pattern separated by "|" ("MDB Files(*.mdb)|*.mdb|"). Returns the
    // chosen path and sets *filterIndex (counted from 1), or returns "" when
    // cancelled and leaves *filterIndex alone.
    virtual QString fileDialog(const QString& filter, const QString& title, bool save,
                               const QString& fileName, int* filterIndex) = 0;
};
