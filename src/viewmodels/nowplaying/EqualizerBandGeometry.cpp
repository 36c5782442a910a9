/*
 * Maps between a gain and a height on a slider whose top edge is +R and bottom edge is −R, where R
 * is the gain range's maximum.
 */
#include "viewmodels/nowplaying/EqualizerBandGeometry.h"

#include "services/equalizer/EqualizerService.h"

#include <algorithm>
#include <cmath>

namespace {

// dB at either edge of the slider.
const double kGainRangeDb = EqualizerService::gainRange().maximum;

double clampedGain(double gainDb)
{
    // A NaN gain sits on the zero line.
    if (std::isnan(gainDb))
        return 0;
    return EqualizerService::gainRange().clamped(gainDb);
}

} // namespace

std::optional<float> EqualizerBandGeometry::gainAt(double y, double height)
{
    if (!std::isfinite(height) || height <= 0 || std::isnan(y))
        return std::nullopt;
    const double centre = height / 2;
    const double inside = std::max(0.0, std::min(height, y));
    // For example, height 200 and y 50 give (100 − 50) / 100 = 0.5, half of R; a y above the area
    // reads as +R.
    return float(clampedGain((centre - inside) / centre * kGainRangeDb));
}

double EqualizerBandGeometry::knobY(double gainDb, double height)
{
    const double centre = height / 2;
    return centre - clampedGain(gainDb) / kGainRangeDb * centre;
}

double EqualizerBandGeometry::fillLength(double gainDb, double height)
{
    return std::abs(clampedGain(gainDb) / kGainRangeDb) * height / 2;
}
