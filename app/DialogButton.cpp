/*
 * Makes a flat button, setting its font first because the minimum width is measured in letters.
 */
#include "app/DialogButton.h"

#include "app/UiFonts.h"
#include "widgets/FlatPushButton.h"

FlatPushButton* makeDialogButton(const QString& caption, QWidget* parent)
{
    auto* button = new FlatPushButton(caption, parent);
    button->setFont(UiFonts::msSansSerif());
    button->setMinimumWidth(UiFonts::letterWidths(*button, 12));
    return button;
}
