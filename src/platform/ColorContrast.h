#pragma once

#include <QColor>

// How well one colour reads on another, by the WCAG measure the screens are held to (4.5:1 for
// text).
namespace ColorContrast {

// Relative luminance, 0 (black) to 1 (white).
double luminance(const QColor &color);
// The contrast ratio of the two colours, 1 to 21, whichever is lighter.
double ratio(const QColor &first, const QColor &second);

} // namespace ColorContrast
