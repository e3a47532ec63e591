/*
 * Builds fonts from ordered family lists, from which Qt takes the first family installed and turns
 * to later ones for characters it lacks. The order in each list therefore decides the look.
 */
#include "app/UiFonts.h"

#include <QStringList>
#include <QWidget>

namespace {
QFont make(const QStringList& families, qreal pointSize, bool bold, bool italic)
{
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}
} // namespace

namespace UiFonts {
QFont msSansSerif(qreal pointSize, bool bold)
{
    return make({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Noto Sans CJK SC"),
                 QStringLiteral("Microsoft YaHei"), QStringLiteral("PingFang SC")},
                pointSize, bold, false);
}

QFont arial(qreal pointSize, bool bold, bool italic)
{
    return make({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                 QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Microsoft YaHei")},
                pointSize, bold, italic);
}

QFont song(qreal pointSize)
{
    // The same face is listed under its English and its Chinese name, as a system may know it by
    // either.
    return make({QStringLiteral("SimSun"), QString::fromUtf8("宋体"),
                 QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Songti SC")},
                pointSize, false, false);
}

int letterWidths(const QWidget& widget, int count)
{
    // With an x 6 pixels wide, a count of 12 gives 72 pixels.
    return widget.fontMetrics().horizontalAdvance(QLatin1Char('x')) * count;
}
} // namespace UiFonts
