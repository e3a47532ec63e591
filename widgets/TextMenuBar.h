#pragma once

#include <QMenuBar>

// A menu bar that shows its items' texts only: an action shared with a
// toolbar keeps its picture for the toolbar, while the menu bar reads as it
// always has ("About", not the picture).
class TextMenuBar : public QMenuBar
{
    Q_OBJECT
public:
    using QMenuBar::QMenuBar;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};
