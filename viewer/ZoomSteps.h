#pragma once

#include <QtGlobal>

// The zoom factors the viewer steps through, as browsers offer them: from
// half to three times the normal size.
namespace ZoomSteps {

constexpr qreal kNormal = 1.0;
// The next step up or down from a factor (which need not be a step); a
// factor at either end stays there.
qreal larger(qreal factor);
qreal smaller(qreal factor);

} // namespace ZoomSteps
