#pragma once

#include "reader/PageColours.h"

class QPalette;

// The page palette that goes with a window's palette: dark when its window
// colour is dark (lightness below the middle), as a dark desktop theme sets it.
PagePalette pagePaletteOf(const QPalette& palette);
