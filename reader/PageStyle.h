#pragma once

#include "reader/PageColours.h"

#include <QString>

// The look of the post view page, one style sheet in its head. Both
// palettes' colours stand in it: the body's class "dark" picks the dark one,
// so that the viewer can follow a change of the window's palette in a page
// already shown. The header row lays its parts out as a wrapping row sized
// by its text (no fixed height): at any width or zoom the author, the date
// and the floor show whole, on a second line when one is too narrow.
// Selectors name the page's own elements by their ids, which a post body
// never keeps, so that a post cannot take the page's look for itself.
namespace PageStyle {

QString sheet();
// The body's opening tag in a palette.
QString bodyOpen(PagePalette palette);
// The class that stands on the header row of an unread post.
inline const QString kUnreadClass = QStringLiteral("unread");

} // namespace PageStyle
