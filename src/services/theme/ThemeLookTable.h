#pragma once

#include "services/theme/ThemeLook.h"

class AppTheme;

// The one place where the kit's radii, fills, outlines and shadows are written down: the look
// table of a theme, derived from its type and colours. The neumorphic theme raises and sinks its
// surfaces with paired light and dark shadows; the classic and the pink theme draw flat,
// primary-tinted surfaces with a single soft shadow. Pure functions, any thread.
namespace ThemeLookTable {

ThemeLook forTheme(const AppTheme &theme);

} // namespace ThemeLookTable
