/*
 * Clamps seek requests and detects seeks landing at the track end.
 */
#include "services/player/SeekRule.h"

#include <algorithm>
#include <cmath>

double SeekRule::clampedTarget(double requested, double bound)
{
    if (std::isnan(requested))
        return 0.0;
    // A negative bound counts as 0: requested 5 with bound -1 gives 0.
    return std::min(std::max(bound, 0.0), std::max(requested, 0.0));
}

bool SeekRule::landedAtEnd(double position, double duration)
{
    return std::isfinite(duration) && duration > 0 && duration - position <= kEndMargin;
}
