/*
 * Answers prompts without showing anything. Each call is first recorded in shown, then takes its
 * reply from the front of a queue that the test filled beforehand; yes/no, input and file prompts
 * have separate queues, so only the order within a kind matters.
 */
#include "FakePrompts.h"

#include <gtest/gtest.h>

void FakePrompts::message(const QString& text, const QString& title, Icon icon)
{
    shown.append({QStringLiteral("message"), text, title, icon});
}

bool FakePrompts::askYesNo(const QString& text, const QString& title, Default answer)
{
    shown.append({QStringLiteral("question"), text, title, Icon::Question, false, QString(), answer});
    if (answers.isEmpty()) {
        // Does not stop the test: the caller goes on as if the answer were no, and the question is
        // already in shown.
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    return answers.dequeue();
}

QString FakePrompts::inputBox(const QString& prompt, const QString& title,
                              const QString& defaultText)
{
    shown.append({QStringLiteral("input"), prompt, title, Icon::Information, false, defaultText});
    if (inputs.isEmpty()) {
        ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
        return QString();
    }
    return inputs.dequeue();
}

QString FakePrompts::fileDialog(const QString& filter, const QString& title, bool save,
                                const QString& fileName, int* filterIndex)
{
    shown.append({QStringLiteral("file"), filter, title, Icon::Information, save, fileName});
    if (files.isEmpty()) {
        ADD_FAILURE() << "unexpected file dialog: " << title.toStdString();
        return QString();
    }
    const QString chosen = files.dequeue();
    // An empty name stands for a cancelled dialog and leaves the caller's index untouched; callers
    // may also pass no index.
    if (!chosen.isEmpty() && filterIndex)
        *filterIndex = fileFilterIndex;
    return chosen;
}

QStringList FakePrompts::messages() const
{
    QStringList texts;
    for (const Shown& s : shown) {
        if (s.kind == QLatin1String("message"))
            texts.append(s.text);
    }
    return texts;
}
