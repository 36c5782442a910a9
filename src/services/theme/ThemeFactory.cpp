/*
 * Builds a theme value from its type and the appearance: one function per type fills the colours
 * and now-playing values, then create derives the look table from those finished colours. Classic
 * follows both the dark flag and the user's accent, neumorphism ignores the appearance, and the
 * pink theme follows only the dark flag.
 */
#include "services/theme/ThemeFactory.h"

#include "services/theme/NamedColor.h"
#include "services/theme/ThemeLookTable.h"
#include "services/theme/SystemColor.h"

namespace {

// Arguments are positional in the field order, several of them doubles, so a swapped pair still
// compiles.
NowPlayingConfig nowPlayingConfig(NowPlayingConfig::NowPlayingBackgroundStyle style, double opacity,
                                  double coverRadius, bool coverShadow, double lyricsSize,
                                  double buttonSize, bool decorations)
{
    NowPlayingConfig config;
    config.backgroundStyle = style;
    config.backgroundOpacity = opacity;
    config.coverCornerRadius = coverRadius;
    config.showCoverShadow = coverShadow;
    config.lyricsFontSize = lyricsSize;
    config.controlButtonSize = buttonSize;
    config.showDecorations = decorations;
    return config;
}

} // namespace

AppTheme ThemeFactory::create(ThemeType::Value type, const ThemeAppearance &appearance)
{
    AppTheme theme = colours(type, appearance);
    // Must come after the colours, since forTheme reads the theme; the user's accent goes
    // separately because only the classic theme makes it the primary colour.
    theme.look = ThemeLookTable::forTheme(theme, appearance.accentColor);
    return theme;
}

AppTheme ThemeFactory::colours(ThemeType::Value type, const ThemeAppearance &appearance)
{
    switch (type) {
    case ThemeType::Classic:
        return classic(appearance);
    case ThemeType::Neumorphism:
        return neumorphism();
    case ThemeType::KawaiiPink:
        return kawaiiPink(appearance);
    }
    // Reached only by a value outside the three cases, such as a cast integer; in a release build
    // that is undefined behaviour.
    Q_UNREACHABLE();
}

AppTheme ThemeFactory::classic(const ThemeAppearance &appearance)
{
    AppTheme theme;
    theme.themeType = ThemeType::Classic;
    theme.backgroundColor = SystemColor::systemBackground(appearance.dark);
    theme.surfaceColor = SystemColor::secondarySystemBackground(appearance.dark);
    theme.primaryColor = appearance.accentColor;
    theme.primaryTextColor = SystemColor::label(appearance.dark);
    theme.secondaryTextColor = SystemColor::secondaryLabel(appearance.dark);
    theme.lightShadow = NamedColor::clear();
    // Black at opacity 0.1: alpha 1 × 0.1, about 26 of 255.
    theme.darkShadow = NamedColor::withOpacity(NamedColor::black(), 0.1);
    theme.useNeumorphism = false;
    // Blur at 0.7 opacity, 12-point cover corners with shadow, 18-point lyrics, 32-point buttons,
    // no decorations.
    theme.nowPlayingConfig = nowPlayingConfig(NowPlayingConfig::Blur, 0.7, 12, true, 18, 32, false);
    return theme;
}

AppTheme ThemeFactory::neumorphism()
{
    // One fixed grey-blue, whatever the desktop's appearance.
    AppTheme theme;
    theme.themeType = ThemeType::Neumorphism;
    theme.backgroundColor = QColor(224, 229, 236);
    // Surface equals background, so ReadableColor's two base backdrops are the same colour for
    // this theme.
    theme.surfaceColor = theme.backgroundColor;
    theme.primaryColor = NamedColor::blue();
    theme.primaryTextColor = NamedColor::withOpacity(NamedColor::black(), 0.8);
    // A grey deeper than the platform's, which wrote 2.6:1 on the grey-blue: this one keeps 4.5:1.
    theme.secondaryTextColor = QColor(0x63, 0x63, 0x66);
    theme.lightShadow = NamedColor::withOpacity(NamedColor::white(), 0.6);
    theme.darkShadow = NamedColor::withOpacity(NamedColor::black(), 0.2);
    theme.useNeumorphism = true;
    theme.nowPlayingConfig = nowPlayingConfig(NowPlayingConfig::Solid, 0.5, 20, true, 18, 32, false);
    return theme;
}

AppTheme ThemeFactory::kawaiiPink(const ThemeAppearance &appearance)
{
    // Background, surface and main text turn to the system colours in the dark appearance; the
    // pink accent, shadows and wash stay pink. On the light pinks the texts are a deep berry and a
    // muted plum, which keep 4.5:1 where the pink itself would not and leave the pink accent to
    // the playing song.
    const bool dark = appearance.dark;
    AppTheme theme;
    theme.themeType = ThemeType::KawaiiPink;
    // The light pinks come to about (255, 242, 247) here and (255, 235, 242) for the surface.
    theme.backgroundColor = dark ? SystemColor::systemBackground(true) : QColor::fromRgbF(1.0f, 0.95f, 0.97f);
    theme.surfaceColor = dark ? SystemColor::secondarySystemBackground(true) : QColor::fromRgbF(1.0f, 0.92f, 0.95f);
    theme.primaryColor = NamedColor::pink();
    theme.primaryTextColor = dark ? SystemColor::label(true) : QColor(0x6A, 0x18, 0x38);
    theme.secondaryTextColor = dark ? SystemColor::secondaryLabel(true) : QColor(0x7A, 0x4A, 0x5E);
    theme.lightShadow = NamedColor::withOpacity(NamedColor::pink(), 0.4);
    theme.darkShadow = NamedColor::clear();
    theme.useNeumorphism = false;
    // Set in the dark appearance too, unlike the background and surface; the other two themes
    // leave backgroundGradient as AppTheme sets it.
    theme.backgroundGradient = ThemeGradient{
        {NamedColor::withOpacity(NamedColor::pink(), 0.1), NamedColor::withOpacity(NamedColor::pink(), 0.2),
         NamedColor::withOpacity(NamedColor::purple(), 0.1)},
        QPointF(0, 0),
        QPointF(1, 1)};
    // Gradient at 0.8, 28-point corners without shadow, 20-point lyrics, 36-point buttons,
    // decorations on.
    theme.nowPlayingConfig = nowPlayingConfig(NowPlayingConfig::Gradient, 0.8, 28, false, 20, 36, true);
    return theme;
}
