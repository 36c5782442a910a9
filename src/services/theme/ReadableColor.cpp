/*
 * Derives readable variants of a colour: forText and forSymbol add a tint of the colour to the
 * theme's backdrops, and keptOn blends the colour onto the first backdrop, then steps it towards
 * black or white until it meets the ratio on all of them. writingOn and symbolOn only pick white
 * or black.
 */
#include "services/theme/ReadableColor.h"

#include "platform/ColorContrast.h"
#include "services/theme/AppTheme.h"
#include "services/theme/NamedColor.h"

#include <algorithm>

namespace {

// The ratios text and symbols are held to; the colours made here keep a little more.
constexpr double kTextRatio = 4.5;
constexpr double kSymbolRatio = 3;
// forText thus asks 4.6 and forSymbol 3.1, while writingOn and symbolOn test the bare 4.5 and 3.
constexpr double kSpare = 0.1;

// The backdrops with a tint a little heavier than a chosen segment's plate, which lies on a track
// and its glow; it stands for the cartoon theme's pink wash behind the bars too.
QList<QColor> tintedBackdrops(const AppTheme &theme, const QColor &color)
{
    // On white with pink (1, 0.18, 0.33), the tint is (1, 0.71, 0.77).
    return ReadableColor::backdrops(theme) + QList<QColor>{ReadableColor::mixed(theme.backgroundColor, color, 0.35)};
}

} // namespace

QColor ReadableColor::forText(const AppTheme &theme, const QColor &color)
{
    return keptOn(color, strongest(theme), tintedBackdrops(theme, color), kTextRatio + kSpare);
}

QColor ReadableColor::forSymbol(const AppTheme &theme, const QColor &color)
{
    return keptOn(color, strongest(theme), tintedBackdrops(theme, color), kSymbolRatio + kSpare);
}

QColor ReadableColor::writingOn(const QColor &fill)
{
    return ColorContrast::ratio(NamedColor::white(), fill) >= kTextRatio ? NamedColor::white() : NamedColor::black();
}

QColor ReadableColor::symbolOn(const QColor &fill)
{
    return ColorContrast::ratio(NamedColor::white(), fill) >= kSymbolRatio ? NamedColor::white() : NamedColor::black();
}

QColor ReadableColor::underWhite(const QColor &fill)
{
    return keptOn(fill, NamedColor::black(), {NamedColor::white()}, kSymbolRatio + kSpare);
}

QColor ReadableColor::keptOn(const QColor &color, const QColor &towards, const QList<QColor> &backdrops, double ratio)
{
    // Alpha becomes the blend share: pink at alpha 0.4 lands 40% of the way from the backdrop to
    // opaque pink.
    const QColor drawn = mixed(backdrops.constFirst(), QColor::fromRgbF(color.redF(), color.greenF(), color.blueF()),
                               color.alphaF());
    // 21 candidates in 5% steps; step 0 is the drawn colour itself, and step 20 is towards.
    for (int step = 0; step <= 20; ++step) {
        const QColor candidate = mixed(drawn, towards, step / 20.0);
        if (std::all_of(backdrops.begin(), backdrops.end(),
                        [&](const QColor &backdrop) { return ColorContrast::ratio(candidate, backdrop) >= ratio; }))
            return candidate;
    }
    return towards;
}

QColor ReadableColor::strongest(const AppTheme &theme)
{
    return ColorContrast::luminance(theme.backgroundColor) < 0.2 ? NamedColor::white() : NamedColor::black();
}

QList<QColor> ReadableColor::backdrops(const AppTheme &theme)
{
    return {theme.backgroundColor, mixed(theme.backgroundColor, theme.surfaceColor, theme.surfaceColor.alphaF())};
}

QColor ReadableColor::mixed(const QColor &from, const QColor &to, double share)
{
    // Both alphas are dropped and share is not clamped; 0 gives from, and 1 gives to.
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}
