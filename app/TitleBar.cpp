/*
 * Paints and lays out the window's bars. Every control joins one horizontal row from left to
 * right, so the order of the add calls is the order on screen. A repaint either hands the whole
 * widget to paintTitleBar(), which works from a size and a density alone, or fills it with the
 * flat grey, depending on the painted flag.
 */
#include "app/TitleBar.h"

#include "app/Pictures.h"
#include "app/UiFonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

void paintTitleBar(QPainter& painter, const QSize& size, qreal logicalDpi)
{
    // Loaded once and kept at its own size; scaling makes a new image, so a later call at another
    // density starts from the original.
    static const QImage strip = Pictures::titleStrip();
    // At 96 dpi one tile covers the bar's height; on a denser screen the strip
    // is stretched so the bar still shows the whole gradient.
    QImage tile = strip;
    // At 144 dpi this is 22 * 144 / 96 = 33 rows; the width stays, so only the gradient is
    // stretched.
    const int tileHeight = int(std::lround(TitleBar::kHeight * logicalDpi / 96.0));
    if (tileHeight != strip.height() && tileHeight > 0)
        tile = strip.scaled(strip.width(), tileHeight);
    painter.save();
    painter.setBrushOrigin(0, 0);
    painter.fillRect(QRect(QPoint(0, 0), size), QBrush(tile));

    // The line lies 1/180 inch above the bottom edge, rounded to the pixel
    // grid: the last row at 96 dpi.
    const qreal lineOffset = logicalDpi / 180.0;
    // With 22 rows at 96 dpi: 22 - 0.53 = 21.47, which rounds to row 21.
    const int y = qBound(0, int(std::lround(size.height() - lineOffset)), size.height() - 1);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawLine(0, y, size.width() - 1, y);
    painter.restore();
}

TitleBar::TitleBar(QWidget* parent) : QWidget(parent), mRow(new QHBoxLayout(this))
{
    // Qt then skips erasing the background, so paintEvent() must cover every pixel, as both its
    // branches do.
    setAttribute(Qt::WA_OpaquePaintEvent);
    mRow->setContentsMargins(3, 1, 4, 1);
    mRow->setSpacing(4);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumHeight(kHeight);
}

void TitleBar::setPainted(bool painted)
{
    mPainted = painted;
    update();
}

QLabel* TitleBar::addPicture(const QPixmap& picture)
{
    auto* label = new QLabel(this);
    label->setPixmap(picture);
    label->setAttribute(Qt::WA_TranslucentBackground);
    mRow->addWidget(label);
    return label;
}

QLabel* TitleBar::addTitle(const QString& text, QLabel* label, int stretch)
{
    // A label passed in is restyled here too, and the row's layout makes it a child of the bar.
    if (!label)
        label = new QLabel(this);
    label->setText(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(UiFonts::msSansSerif(8.25, true));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    mRow->addWidget(label, stretch);
    return label;
}

void TitleBar::addWidget(QWidget* widget, int stretch)
{
    mRow->addWidget(widget, stretch);
}

void TitleBar::addStretch()
{
    mRow->addStretch(1);
}

void TitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (mPainted)
        paintTitleBar(painter, size(), logicalDpiY());
    else
        painter.fillRect(rect(), barColor());
}
