/*
 * Forwards to NamedColor::withOpacity so that QML and C++ share one rule.
 */
#include "services/theme/ColorOpacity.h"

#include "services/theme/NamedColor.h"

QColor ColorOpacity::scaled(const QColor &color, double factor)
{
    return NamedColor::withOpacity(color, factor);
}
