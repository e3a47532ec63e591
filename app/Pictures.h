#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

// The program's pictures, compiled into it.
namespace Pictures {
// The window's shared image list of the toolbars, the author tree and the
// thread list, by one-based number; a null icon for an unused number.
QIcon imageList(int number);
// The program's icon: the window's, the tray's and the about box's logo.
QIcon appIcon();
// Fold-arrow pictures: 0 while the list shows, 1 once it is folded.
QPixmap foldArrow(int index);
// Pointer of the fold arrow and the download button.
QCursor handCursor();
// The download button's 16 x 16 picture, magenta as the transparent colour.
QImage downloadPicture();
// Icons of the thread-list, selection-summary and viewer title bars.
QPixmap infoIcon();
QPixmap codesIcon();
QPixmap codeIcon();
// The 22 x 22 title-bar strip: every row one colour, in even steps from
// RGB(140, 164, 185) at the top to RGB(44, 64, 88) at the bottom.
QImage titleStrip();
} // namespace Pictures
