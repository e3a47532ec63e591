/*
 * Searches a rising table from either end for the nearest step beyond a factor: from 1.05,
 * larger() gives 1.1 and smaller() gives 1.0.
 */
#include "viewer/ZoomSteps.h"

#include <array>

namespace ZoomSteps {

namespace {

// Must stay in rising order, since both searches stop at their first match.
constexpr std::array<qreal, 13> kSteps = {0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                          1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
// Factors this close count as the same step.
constexpr qreal kSlack = 0.001;

} // namespace

qreal larger(qreal factor)
{
    for (const qreal step : kSteps) {
        if (step > factor + kSlack)
            return step;
    }
    return kSteps.back();
}

qreal smaller(qreal factor)
{
    for (auto step = kSteps.rbegin(); step != kSteps.rend(); ++step) {
        if (*step < factor - kSlack)
            return *step;
    }
    return kSteps.front();
}

} // namespace ZoomSteps
