/*
 * Holds the page's two colour sets and the arithmetic that measures how readable a text is on its
 * background. textPairs lists the pairs of whichever set it is called on; contrast turns two
 * colours into luminances, each summed from linearised channels, and returns their ratio.
 */
#include "reader/PageColours.h"

#include <algorithm>
#include <cmath>

namespace {

double channel(int value)
{
    const double c = value / 255.0;
    // Values up to 10 take the straight line (10/255 is about 0.039), 11 and up the power curve.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QString& colour)
{
    // "#RRGGBB"; anything else counts as black, which fails any test of a
    // dark text's contrast rather than passing one by chance.
    bool ok = colour.size() == 7 && colour.startsWith(u'#');
    const uint rgb = ok ? colour.mid(1).toUInt(&ok, 16) : 0;
    if (!ok)
        return 0;
    return 0.2126 * channel(int((rgb >> 16) & 0xFF)) + 0.7152 * channel(int((rgb >> 8) & 0xFF)) +
           0.0722 * channel(int(rgb & 0xFF));
}

} // namespace

// Both lists fill the fields by position, in the order PageColours declares them: swapping two
// entries still compiles and swaps the colours.
PageColours PageColours::of(PagePalette palette)
{
    if (palette == PagePalette::Dark)
        return {QStringLiteral("#1E1F22"), QStringLiteral("#E3E3E3"), QStringLiteral("#FF8A80"),
                QStringLiteral("#4A4D52"), QStringLiteral("#3A3D42"), QStringLiteral("#8FD694"),
                QStringLiteral("#FF9E94"), QStringLiteral("#C7C7C7"), QStringLiteral("#26282C"),
                QStringLiteral("#E3E3E3"), QStringLiteral("#8AB4F8")};
    return {QStringLiteral("#FFFFFF"), QStringLiteral("#1F1F1F"), QStringLiteral("#B3261E"),
            QStringLiteral("#D5D5D5"), QStringLiteral("#DCDCDC"), QStringLiteral("#1E5E22"),
            QStringLiteral("#A3201A"), QStringLiteral("#4A4A4A"), QStringLiteral("#FBFBFB"),
            QStringLiteral("#1F1F1F"), QStringLiteral("#1A56B0")};
}

// frame has no entry because it colours only a border; a new text or background needs its pairs
// added here.
QList<PageColours::Pair> PageColours::textPairs() const
{
    return {
        {"title on the page", title, page},
        {"text on the page", text, page},
        {"heading on a read header", heading, page},
        {"heading on an unread header", heading, unreadHead},
        {"floor on a read header", floor, page},
        {"floor on an unread header", floor, unreadHead},
        {"read link on an unread header", mark, unreadHead},
        {"post text on its body", bodyText, body},
        {"link in a post", link, body},
    };
}

double PageColours::contrast(const QString& first, const QString& second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    // The lighter goes on top, so argument order does not matter. White and black give 1.05 / 0.05
    // = 21, equal colours 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
