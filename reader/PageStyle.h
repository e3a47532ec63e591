#pragma once

#include "reader/PageColours.h"

#include <QString>

// The look of the post view page, one style sheet in its head. Both
// palettes' colours stand in it: the body's class "dark" picks the dark one,
// so that the viewer can follow a change of the window's palette in a page
// already shown. The header row lays its parts out as a wrapping row sized
// by its text (no fixed height): at any width or zoom the author, the date
// and the floor show whole, on a second line when one is too narrow.
// Selectors reach a post's parts through its header row's id (a post body
// keeps no ids), so that a post's own markup does not take the header's or
// the body box's look.
namespace PageStyle {

QString sheet();
// The body's opening tag in a palette.
QString bodyOpen(PagePalette palette);
// The class that stands on the header row of an unread post.
inline const QString kUnreadClass = QStringLiteral("unread");

} // namespace PageStyle
