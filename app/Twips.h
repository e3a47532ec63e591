#pragma once

#include <QtGlobal>

#include <cmath>

// The dialogs were designed in twips (1/1440 inch); they keep their designed
// sizes on screens of any density.
namespace Twips {
inline int toPixels(int twips, qreal logicalDpi)
{
    return int(std::lround(twips * logicalDpi / 1440.0));
}

inline int fromPixels(int pixels, qreal logicalDpi)
{
    return int(std::lround(pixels * 1440.0 / logicalDpi));
}
} // namespace Twips
