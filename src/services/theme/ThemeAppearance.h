#pragma once

#include "services/theme/NamedColor.h"

#include <QColor>

// What a theme's colours depend on besides its type: the desktop's light or dark appearance and
// the accent colour the user picked (the classic theme's primary colour).
struct ThemeAppearance
{
    bool dark = false;
    QColor accentColor = NamedColor::pink();
};
