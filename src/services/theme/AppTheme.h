#pragma once

#include "services/theme/NowPlayingConfig.h"
#include "services/theme/ThemeGradient.h"
#include "services/theme/ThemeLook.h"
#include "services/theme/ThemeType.h"

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The colours and flags of one interface theme, resolved for one appearance (light or dark, and
// the user's accent colour). A plain value: ThemeFactory makes it, ThemeManager publishes the
// active one, QML reads it as ThemeManager.currentTheme.
class AppTheme
{
    Q_GADGET
    QML_VALUE_TYPE(appTheme)
    Q_PROPERTY(QColor backgroundColor MEMBER backgroundColor CONSTANT)
    Q_PROPERTY(QColor surfaceColor MEMBER surfaceColor CONSTANT)
    Q_PROPERTY(QColor primaryColor MEMBER primaryColor CONSTANT)
    Q_PROPERTY(QColor primaryTextColor MEMBER primaryTextColor CONSTANT)
    Q_PROPERTY(QColor secondaryTextColor MEMBER secondaryTextColor CONSTANT)
    Q_PROPERTY(QColor lightShadow MEMBER lightShadow CONSTANT)
    Q_PROPERTY(QColor darkShadow MEMBER darkShadow CONSTANT)
    Q_PROPERTY(ThemeType::Value themeType MEMBER themeType CONSTANT)
    Q_PROPERTY(bool useNeumorphism MEMBER useNeumorphism CONSTANT)
    // A themeGradient, or undefined when screens use backgroundColor.
    Q_PROPERTY(QVariant backgroundGradient READ backgroundGradientValue CONSTANT)
    Q_PROPERTY(NowPlayingConfig nowPlayingConfig MEMBER nowPlayingConfig CONSTANT)
    // The kit's surfaces and signal colours in this theme (ThemeLookTable).
    Q_PROPERTY(ThemeLook look MEMBER look CONSTANT)
    Q_PROPERTY(bool isClassic READ isClassic CONSTANT)
    Q_PROPERTY(bool isKawaiiPink READ isKawaiiPink CONSTANT)

public:
    QColor backgroundColor;    // behind whole screens
    QColor surfaceColor;       // cards, rows and controls
    QColor primaryColor;       // selection, borders, icons
    QColor primaryTextColor;   // main text
    QColor secondaryTextColor; // subtitles and captions
    QColor lightShadow;        // upper-left shadow of raised surfaces
    QColor darkShadow;         // lower-right shadow of raised surfaces
    ThemeType::Value themeType = ThemeType::Classic;
    bool useNeumorphism = false;
    std::optional<ThemeGradient> backgroundGradient;
    NowPlayingConfig nowPlayingConfig;
    ThemeLook look;

    bool isClassic() const { return themeType == ThemeType::Classic; }
    bool isKawaiiPink() const { return themeType == ThemeType::KawaiiPink; }

private:
    QVariant backgroundGradientValue() const;
};
