#pragma once

#include "services/theme/ThemeLook.h"

#include <QColor>

class AppTheme;

// The one place where the kit's radii, fills, outlines and shadows are written down: the look
// table of a theme, derived from its type and colours. The neumorphic theme raises and sinks its
// surfaces with paired light and dark shadows; the classic and the pink theme draw flat,
// primary-tinted surfaces with a single soft shadow. Pure functions, any thread.
namespace ThemeLookTable {

// userAccent: the accent colour the user picked, which the classic theme takes as its primary.
ThemeLook forTheme(const AppTheme &theme, const QColor &userAccent);

} // namespace ThemeLookTable
