/*
 * Picks bar and title colours for a theme. The tab bar's colour is chosen by theme type, the
 * navigation bars reuse it, and only the pink theme changes the title colour.
 */
#include "services/theme/ThemedBarAppearance.h"

#include "services/theme/ColorOpacity.h"

namespace {

// The platform's default bar: the surface, slightly translucent.
constexpr double defaultBarOpacity = 0.94;
// The pink theme's bar, a little more translucent than the default.
constexpr double cartoonBarOpacity = 0.9;

} // namespace

QColor ThemedBarAppearance::tabBarColor(const AppTheme &theme)
{
    switch (theme.themeType) {
    case ThemeType::Neumorphism:
        return theme.backgroundColor;
    case ThemeType::KawaiiPink:
        return ColorOpacity::scaled(theme.surfaceColor, cartoonBarOpacity);
    case ThemeType::Classic:
        // Classic leaves the switch and takes the default translucent surface.
        break;
    }
    return ColorOpacity::scaled(theme.surfaceColor, defaultBarOpacity);
}

QColor ThemedBarAppearance::navigationBarColor(const AppTheme &theme)
{
    return tabBarColor(theme);
}

QColor ThemedBarAppearance::navigationTitleColor(const AppTheme &theme)
{
    return theme.themeType == ThemeType::KawaiiPink ? theme.look.accentTextColor : theme.primaryTextColor;
}
