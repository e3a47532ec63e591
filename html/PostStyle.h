#pragma once

#include <QString>
#include <QStringView>

// The inline style a post's element may keep. Strangers write these, and a
// style can fetch, cover the page's own links or grow a post beyond any
// page, so only what is read in full stays: known text and box properties
// whose every part is a plain keyword, colour or length of a page's scale.
// Functions other than colours (calc, var, url …), escapes, comments,
// negative or huge lengths and anything that places a box elsewhere
// (position, transform, offsets, stacking, clipping) make their declaration
// fail. Declarations are judged one by one: a failed one goes, the rest stay.
namespace PostStyle {

// The largest width or height, in CSS pixels, a post's part may be given,
// by its style or by its attributes: a few screens at most.
constexpr int kLargestBox = 3000;

// The declarations of style that stay: style itself when every one does,
// otherwise those that do, joined by ";"; empty when none does.
QString kept(QStringView style);

} // namespace PostStyle
