#include "app/DialogButton.h"

#include "app/UiFonts.h"
#include "widgets/FlatPushButton.h"

FlatPushButton* makeDialogButton(const QString& caption, QWidget* parent)
{
    auto* button = new FlatPushButton(caption, parent);
    button->setFont(UiFonts::msSansSerif());
    // Counted in Latin letters: the dialogs' font falls back to a Chinese one,
    // whose average letter is an ideograph.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 12);
    return button;
}
