/*
 * Clears each item's icon after the base class fills it from the action.
 */
#include "widgets/TextMenuBar.h"

#include <QStyleOptionMenuItem>

void TextMenuBar::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenuBar::initStyleOption(option, action);
    option->icon = QIcon();
}
