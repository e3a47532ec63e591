#include "widgets/FlatPushButton.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPixmap>

namespace {
// The edge is the palette's light colour at the top and left and its dark
// colour at the bottom and right; pressed, the other way round. The focus
// ring is the dotted rectangle inside the edge that the buttons always drew.
QString look(bool captionLeft)
{
    return QStringLiteral(
               "QPushButton {"
               " background-color: palette(button); color: palette(button-text);"
               " border: 1px solid palette(dark);"
               " border-top-color: palette(light); border-left-color: palette(light);"
               " padding: 2px 5px; text-align: %1; }"
               "QPushButton:pressed {"
               " border: 1px solid palette(light);"
               " border-top-color: palette(dark); border-left-color: palette(dark); }"
               "QPushButton:disabled { color: palette(dark); }"
               "QPushButton:focus { outline: 1px dotted palette(window-text); }")
        .arg(captionLeft ? QStringLiteral("left") : QStringLiteral("center"));
}
} // namespace

FlatPushButton::FlatPushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    // Enter and Return press the button wherever it is, not only in a dialog.
    setAutoDefault(true);
    applyLook(false);
}

void FlatPushButton::setPicture(const QImage& picture)
{
    QPixmap pixmap = QPixmap::fromImage(picture);
    pixmap.setMask(pixmap.createMaskFromColor(QColor(255, 0, 255)));
    setIcon(QIcon(pixmap));
    setIconSize(QSize(16, 16));
}

void FlatPushButton::alignCaptionLeft()
{
    applyLook(true);
}

void FlatPushButton::applyLook(bool captionLeft)
{
    setStyleSheet(look(captionLeft));
}

void FlatPushButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers the second press before this event; without it held down,
    // the release that follows clicks nothing.
    setDown(false);
    event->accept();
}
