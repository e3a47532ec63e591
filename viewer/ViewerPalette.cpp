/*
 * Lightness runs from 0 to 255: 127 gives the dark pages, 128 the light ones.
 */
#include "viewer/ViewerPalette.h"

#include <QPalette>

PagePalette pagePaletteOf(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128 ? PagePalette::Dark
                                                             : PagePalette::Light;
}
