#include "app/TitleBar.h"

#include "app/MainLayout.h"
#include "app/Pictures.h"

#include <QPainter>

void PaintTitleBar(QPainter& painter, const QSize& size, qreal logicalDpi)
{
    static const QImage strip = Pictures::titleStrip();
    // At 96 dpi one tile covers the bar's height; on a denser screen the strip
    // is stretched so the bar still shows the whole gradient.
    QImage tile = strip;
    const int tileHeight = Twips::toPixels(330, logicalDpi);
    if (tileHeight != strip.height() && tileHeight > 0)
        tile = strip.scaled(strip.width(), tileHeight);
    painter.save();
    painter.setBrushOrigin(0, 0);
    painter.fillRect(QRect(QPoint(0, 0), size), QBrush(tile));

    const int scaleHeight = Twips::fromPixels(size.height(), logicalDpi);
    const int y = qBound(0, Twips::toPixels(scaleHeight - 8, logicalDpi), size.height() - 1);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawLine(0, y, size.width() - 1, y);
    painter.restore();
}

TitleBar::TitleBar(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TitleBar::setPainted(bool painted)
{
    mPainted = painted;
    update();
}

void TitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (mPainted)
        PaintTitleBar(painter, size(), logicalDpiY());
    else
        painter.fillRect(rect(), barColor());
}
