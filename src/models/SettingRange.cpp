/*
 * Clamps a value into the range: with 0 to 100, 150 gives 100.
 */
#include "models/SettingRange.h"

#include <algorithm>

double SettingRange::clamped(double value) const
{
    return std::max(minimum, std::min(maximum, value));
}
