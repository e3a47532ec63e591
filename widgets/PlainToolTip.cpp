/*
 * Shortens a long text before escaping it, so the cut cannot split an entity.
 */
#include "widgets/PlainToolTip.h"

namespace {
// More than a tip can show on a screen.
constexpr qsizetype kLongest = 1000;
} // namespace

QString plainToolTip(const QString& text)
{
    if (text.isEmpty())
        return QString();
    QString shown = text;
    if (shown.size() > kLongest) {
        qsizetype end = kLongest;
        // A high surrogate at index 999 would lose its partner, so 999 units remain.
        if (shown.at(end - 1).isHighSurrogate())
            --end;
        shown = shown.left(end) + QStringLiteral("…");
    }
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + shown.toHtmlEscaped() +
           QStringLiteral("</p>");
}
