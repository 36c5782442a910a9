#pragma once

#include <optional>

// Where a band slider's knob sits for a gain, and which gain a pointer height means. The slider
// area is `height` tall with the zero line in its middle; ±12 dB sit on its top and bottom edges.
// y grows downwards from the top edge. Plain arithmetic, no rounding, no step.
class EqualizerBandGeometry
{
public:
    static constexpr double kGainRangeDb = 12.0;

    // The gain at pointer height y, the height clamped to the area; nothing for an area without
    // height or a height that is not a number, so a drag on a collapsed slider writes nothing.
    static std::optional<float> gainAt(double y, double height);
    // The knob centre's height for a gain (clamped to ±12 dB).
    static double knobY(double gainDb, double height);
    // The fill bar's length from the zero line.
    static double fillLength(double gainDb, double height);
};
