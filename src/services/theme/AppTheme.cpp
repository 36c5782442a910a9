/*
 * An absent gradient becomes an invalid QVariant, which QML reads as undefined.
 */
#include "services/theme/AppTheme.h"

QVariant AppTheme::backgroundGradientValue() const
{
    return backgroundGradient ? QVariant::fromValue(*backgroundGradient) : QVariant();
}
