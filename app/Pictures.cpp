/*
 * Loads pictures by their ":/icons" paths from the resources compiled into the program, and draws
 * the title-bar strip in code.
 */
#include "app/Pictures.h"

#include <QtMath>

namespace Pictures {
QIcon imageList(int number)
{
    // Numbers are padded to two digits: 7 loads il07.png, 12 loads il12.png.
    const QString path = QStringLiteral(":/icons/il%1.png").arg(number, 2, 10, QLatin1Char('0'));
    QPixmap pixmap(path);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QIcon appIcon()
{
    QIcon icon;
    // Each size has its own picture, so small icons need not be scaled down from a large one.
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/velmora-%1.png").arg(size), QSize(size, size));
    return icon;
}

QPixmap foldArrow(int index)
{
    return QPixmap(index == 0 ? QStringLiteral(":/icons/arrow-hide.png")
                              : QStringLiteral(":/icons/arrow-show.png"));
}

QCursor handCursor()
{
    return QCursor(QPixmap(QStringLiteral(":/icons/hand.png")), 12, 2);
}

QImage downloadPicture()
{
    return QImage(QStringLiteral(":/icons/download.png"));
}

QPixmap infoIcon()
{
    return QPixmap(QStringLiteral(":/icons/info.png"));
}

QPixmap codesIcon()
{
    return QPixmap(QStringLiteral(":/icons/codes.png"));
}

QPixmap codeIcon()
{
    return QPixmap(QStringLiteral(":/icons/code.png"));
}

QImage titleStrip()
{
    constexpr int kSize = 22;
    const int top[3] = {140, 164, 185};
    const int bottom[3] = {44, 64, 88};
    QImage strip(kSize, kSize, QImage::Format_RGB32);
    for (int y = 0; y < kSize; ++y) {
        int c[3];
        // Dividing by kSize - 1 makes the last row exactly the bottom colour; red in row 7 is 140
        // - 96 * 7 / 21 = 108.
        for (int i = 0; i < 3; ++i)
            c[i] = qRound(top[i] + (bottom[i] - top[i]) * y / double(kSize - 1));
        const QRgb rgb = qRgb(c[0], c[1], c[2]);
        // Format_RGB32 stores one QRgb per pixel, which is what the cast relies on.
        auto* row = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < kSize; ++x)
            row[x] = rgb;
    }
    return strip;
}
} // namespace Pictures
