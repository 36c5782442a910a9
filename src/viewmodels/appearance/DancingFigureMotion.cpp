/*
 * Turns the player's level list into the preview figure's growth, lift and tilt.
 */
#include "viewmodels/appearance/DancingFigureMotion.h"

#include <algorithm>

DancingFigureMotion DancingFigureMotion::fromLevels(const QList<double> &levels)
{
    constexpr double kMissing = 0.3;
    const double bass = levels.isEmpty() ? kMissing : levels.at(0);
    const double mid = levels.size() > 3 ? levels.at(3) : kMissing;
    const double peak = levels.isEmpty() ? kMissing : *std::max_element(levels.begin(), levels.end());
    // Levels 0.8 first, 0.5 fourth and 0.9 loudest give scale 1.45, offsetY −12 and rotation 0.
    return {1 + peak * 0.5, -(bass * 15), (mid - 0.5) * 30};
}
