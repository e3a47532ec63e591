#pragma once

#include "app/Prompts.h"

#include <QStringList>

class QWidget;

// The program's dialogs, shown with Qt over a parent window.
class QtPrompts : public Prompts
{
public:
    explicit QtPrompts(QWidget* parent = nullptr) : mParent(parent) {}
    void setParent(QWidget* parent) { mParent = parent; }

    void message(const QString& text, const QString& title, Icon icon) override;
    bool askYesNo(const QString& text, const QString& title,
                  Default answer = Default::Yes) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    QString fileDialog(const QString& filter, const QString& title, bool save,
                       const QString& fileName, int* filterIndex) override;

    // "MDB Files(*.mdb)|*.mdb|" in Qt's form: one "Description (patterns)"
    // entry per pair.
    static QStringList qtFilters(const QString& filter);

private:
    QWidget* mParent;
};
