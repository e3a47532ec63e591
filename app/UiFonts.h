#pragma once

#include <QFont>

class QWidget;

// The fonts of the program's windows. The names the forms were designed with
// are not found on most desktops, so each maps to a family list that starts
// with the designed face where it exists and falls back to fonts that render
// Chinese (Noto CJK).
namespace UiFonts {
// "MS Sans Serif": the dialogs' and title bars' font.
QFont msSansSerif(qreal pointSize = 8.25, bool bold = false);
// "Arial".
QFont arial(qreal pointSize = 8.25, bool bold = false, bool italic = false);
// "宋体" (Song), the download button's font.
QFont song(qreal pointSize = 9);
// The width of count letters x in the widget's font, for sizes that follow
// the font. Counted in Latin letters: the dialogs' font falls back to a
// Chinese one, whose average letter is as wide as an ideograph.
int letterWidths(const QWidget& widget, int count);
} // namespace UiFonts
