#pragma once

#include "app/Prompts.h"

#include <QList>
#include <QQueue>
#include <QString>

// A scripted stand-in for the program's dialogs: answers come from queues the
// test fills; everything shown is recorded in order.
class FakePrompts : public Prompts
{
public:
    struct Shown
    {
        QString kind; // "message", "question", "input", "file"
        QString text; // message text, prompt, or file dialog filter
        QString title;
        Icon icon = Icon::Information;
        bool save = false; // file dialogs
        QString defaultText; // input boxes; the file name a file dialog offers
        Default answer = Default::Yes; // questions: what Enter answers
    };

    void message(const QString& text, const QString& title, Icon icon) override;
    bool askYesNo(const QString& text, const QString& title,
                  Default answer = Default::Yes) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    QString fileDialog(const QString& filter, const QString& title, bool save,
                       const QString& fileName, int* filterIndex) override;

    QQueue<bool> answers;      // Yes/No answers; a question without one fails the test
    QQueue<QString> inputs;    // input box answers
    QQueue<QString> files;     // file dialog answers ("" = cancel)
    int fileFilterIndex = 1;   // filter index a chosen file reports
    QList<Shown> shown;

    QStringList messages() const; // texts of the messages shown, in order
};
