#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// A theme's own now-playing presentation values. Every theme carries one; the now-playing screen
// takes its live values from the appearance settings (ThemeService) instead. Lengths in points.
class NowPlayingConfig
{
    Q_GADGET
    QML_VALUE_TYPE(nowPlayingConfig)
    Q_PROPERTY(NowPlayingBackgroundStyle backgroundStyle MEMBER backgroundStyle CONSTANT)
    Q_PROPERTY(double backgroundOpacity MEMBER backgroundOpacity CONSTANT)
    Q_PROPERTY(double coverCornerRadius MEMBER coverCornerRadius CONSTANT)
    Q_PROPERTY(bool showCoverShadow MEMBER showCoverShadow CONSTANT)
    Q_PROPERTY(double lyricsFontSize MEMBER lyricsFontSize CONSTANT)
    Q_PROPERTY(double controlButtonSize MEMBER controlButtonSize CONSTANT)
    Q_PROPERTY(bool showDecorations MEMBER showDecorations CONSTANT)

public:
    // Four cases of its own; not the six-case style of the appearance settings.
    enum NowPlayingBackgroundStyle {
        Blur,     // the cover, blurred
        Solid,    // one plain colour
        Gradient, // a colour wash
        Clear,    // whatever lies behind
    };
    Q_ENUM(NowPlayingBackgroundStyle)

    // blur, solid, gradient, clear.
    static QList<NowPlayingBackgroundStyle> allBackgroundStyles();
    static QString rawValue(NowPlayingBackgroundStyle style);
    // Exact, case-sensitive match of a raw value; nothing for any other string.
    static std::optional<NowPlayingBackgroundStyle> backgroundStyleFromRawValue(const QString &raw);
    static QString displayName(NowPlayingBackgroundStyle style);

    NowPlayingBackgroundStyle backgroundStyle = Blur;
    double backgroundOpacity = 0; // 0 to 1
    double coverCornerRadius = 0;
    bool showCoverShadow = false;
    double lyricsFontSize = 0;
    double controlButtonSize = 0;
    bool showDecorations = false;
};
