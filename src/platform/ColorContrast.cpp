/*
 * Computes WCAG 2 relative luminance and contrast ratio from a colour's sRGB channels.
 */
#include "platform/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace ColorContrast {

double luminance(const QColor &color)
{
    const auto channel = [](double value) {
        // Channel values up to 0.04045 scale linearly; values above follow the 2.4 power curve.
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double ratio(const QColor &first, const QColor &second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    // White on black gives 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace ColorContrast
