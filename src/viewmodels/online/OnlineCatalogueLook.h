#pragma once

#include "models/MusicPlatform.h"

#include <QColor>
#include <QStringList>

#include <optional>

// What the catalogue screens show the same in every theme: the platform chips' labels, each
// platform's colour (chart tiles, badges, the play-all button) and the medal colours of a chart's
// first three ranks.
namespace OnlineCatalogueLook {

// The display names of MusicPlatform::allCases(), in that order: the platform chips.
QStringList platformNames();

// netease red, kuwo orange, qq green (the platform's system colours).
QColor platformColor(MusicPlatform platform);
// Yellow, gray and orange for the zero-based positions 0, 1 and 2; none (the theme's secondary
// text colour) after them.
std::optional<QColor> rankColor(int position);

} // namespace OnlineCatalogueLook
