#pragma once

#include <optional>

// Where a band slider's knob sits for a gain, and which gain a pointer height means. The slider
// area is `height` tall with the zero line in its middle; the ends of the equalizer's gain range
// (EqualizerService::gainRange, symmetric about 0) sit on its top and bottom edges.
// y grows downwards from the top edge. Plain arithmetic, no rounding, no step.
class EqualizerBandGeometry
{
public:
    // The gain at pointer height y, the height clamped to the area; nothing for an area without
    // height or a height that is not a number, so a drag on a collapsed slider writes nothing.
    static std::optional<float> gainAt(double y, double height);
    // The knob centre's height for a gain (clamped to the range).
    static double knobY(double gainDb, double height);
    // The fill bar's length from the zero line.
    static double fillLength(double gainDb, double height);
};
