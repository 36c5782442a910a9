/*
 * Turns ThemeService values into the texts and flags the now-playing settings screen binds to, and
 * the player's levels into the preview figure's motion. Nothing is cached: each getter reads
 * ThemeService again, and the constructor relays the listed ThemeService signals into
 * textsChanged, on which all those properties notify. The static helpers format and step the
 * values the QML rows pass in.
 */
#include "viewmodels/appearance/NowPlayingSettingsViewModel.h"

#include "services/player/AudioPlayerService.h"
#include "services/theme/ThemeService.h"
#include "viewmodels/appearance/BackgroundColorPresets.h"

#include <algorithm>
#include <cmath>

NowPlayingSettingsViewModel::NowPlayingSettingsViewModel(QObject *parent)
    : NowPlayingSettingsViewModel(ThemeService::shared(), &AudioPlayerService::shared(), parent)
{
}

NowPlayingSettingsViewModel::NowPlayingSettingsViewModel(ThemeService &themeService, AudioPlayerService *player,
                                                         QObject *parent)
    : QObject(parent)
    , m_themeService(themeService)
    , m_player(player)
{
    // Every text and shows property notifies on textsChanged, so a getter that reads another
    // ThemeService value needs that value's signal added here.
    for (const auto signal :
         {&ThemeService::albumCoverCornerRadiusChanged, &ThemeService::nowPlayingBackgroundOpacityChanged,
          &ThemeService::customBackgroundBlurChanged, &ThemeService::lyricsFontSizeChanged,
          &ThemeService::currentCassetteConfigChanged, &ThemeService::selectedCassetteStyleChanged,
          &ThemeService::nowPlayingBackgroundStyleChanged, &ThemeService::useCustomImageChanged,
          &ThemeService::customDancingImageChanged})
        connect(&m_themeService, signal, this, &NowPlayingSettingsViewModel::textsChanged);
    // Without a player no levels arrive, and the figure keeps the motion of an empty list.
    if (m_player)
        connect(m_player, &AudioPlayerService::audioLevelsChanged, this, &NowPlayingSettingsViewModel::updateMotion);
    // Sets the first motion before any levels change.
    updateMotion();
}

QString NowPlayingSettingsViewModel::cornerRadiusText(double radius)
{
    // An exact comparison: only the range's own ends read as words.
    if (radius == ThemeService::albumCoverCornerRadiusRange().minimum)
        return QStringLiteral("方形");
    if (radius == ThemeService::albumCoverCornerRadiusRange().maximum)
        return QStringLiteral("圆形");
    // Other radii are truncated: 12.7 gives "12%".
    return QString::number(std::trunc(radius), 'f', 0) + QLatin1Char('%');
}

QString NowPlayingSettingsViewModel::percentText(double share)
{
    // 0.295 × 100 is 29.499… in binary: the whole per cent is taken of the exact product.
    return QString::number(std::trunc(share * 100), 'f', 0) + QLatin1Char('%');
}

QString NowPlayingSettingsViewModel::placementText(double value)
{
    // 0.5 gives "0.500" and -1.25 gives "-1.250".
    return QString::asprintf("%.3f", value);
}

double NowPlayingSettingsViewModel::stepDown(double value, double lower, double step)
{
    // Value 0.05, lower 0 and step 0.1 give 0, not −0.05.
    return std::max(lower, value - step);
}

double NowPlayingSettingsViewModel::stepUp(double value, double upper, double step)
{
    return std::min(upper, value + step);
}

bool NowPlayingSettingsViewModel::isSameColor(const QColor &a, const QColor &b)
{
    return BackgroundColorPresets::isSameColor(a, b);
}

QString NowPlayingSettingsViewModel::cornerRadiusText() const
{
    return cornerRadiusText(m_themeService.albumCoverCornerRadius());
}

QString NowPlayingSettingsViewModel::backgroundOpacityText() const
{
    return percentText(m_themeService.nowPlayingBackgroundOpacity());
}

QString NowPlayingSettingsViewModel::backgroundBlurText() const
{
    // A truncated whole number with no unit: 8.9 gives "8".
    return QString::number(std::trunc(m_themeService.customBackgroundBlur()), 'f', 0);
}

QString NowPlayingSettingsViewModel::lyricsFontSizeText() const
{
    // 17.9 gives "17pt".
    return QString::number(std::trunc(m_themeService.lyricsFontSize()), 'f', 0) + QStringLiteral("pt");
}

QString NowPlayingSettingsViewModel::cassetteScaleText() const
{
    return placementText(m_themeService.getCurrentCassetteConfig().scale);
}

QString NowPlayingSettingsViewModel::cassetteOffsetXText() const
{
    return placementText(m_themeService.getCurrentCassetteConfig().offsetX);
}

QString NowPlayingSettingsViewModel::cassetteOffsetYText() const
{
    return placementText(m_themeService.getCurrentCassetteConfig().offsetY);
}

bool NowPlayingSettingsViewModel::showsColorRow() const
{
    return m_themeService.nowPlayingBackgroundStyle() == NowPlayingBackgroundStyle::CustomColor;
}

bool NowPlayingSettingsViewModel::showsImageBlock() const
{
    return m_themeService.nowPlayingBackgroundStyle() == NowPlayingBackgroundStyle::CustomImage;
}

bool NowPlayingSettingsViewModel::showsCassetteAdjustments() const
{
    // Any cassette style other than None shows the scale and offset rows.
    return m_themeService.selectedCassetteStyle() != CassetteStyle::None;
}

bool NowPlayingSettingsViewModel::showsCustomFigure() const
{
    // Needs both the switch and a stored picture; the switch alone still shows the emoji.
    return m_themeService.useCustomImage() && m_themeService.customDancingImage().has_value();
}

QList<AccentPreset> NowPlayingSettingsViewModel::backgroundColorPresets() const
{
    return BackgroundColorPresets::all();
}

void NowPlayingSettingsViewModel::updateMotion()
{
    // Recomputed on every level change, and figureMotionChanged is emitted each time.
    m_motion = DancingFigureMotion::fromLevels(m_player ? m_player->audioLevels() : QList<double>{});
    emit figureMotionChanged();
}
