#pragma once

#include "services/theme/AccentPreset.h"

#include <QColor>
#include <QList>

// The twelve named colours offered for the now-playing background's custom colour (not the accent
// presets), and the match that marks a preset as the colour in use: a colour rebuilt from three
// stored numbers still marks its preset. Pure functions; any thread.
namespace BackgroundColorPresets {

QList<AccentPreset> all();
// True when red, green and blue (sRGB, 0 to 1) each differ by less than 0.1; opacity is ignored.
bool isSameColor(const QColor &a, const QColor &b);

} // namespace BackgroundColorPresets
