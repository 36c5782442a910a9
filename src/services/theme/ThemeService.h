#pragma once

#include "services/theme/AccentPreset.h"
#include "models/AppearanceChoice.h"
#include "models/SettingRange.h"
#include "services/theme/CassetteConfig.h"
#include "services/theme/CassetteStyle.h"
#include "services/theme/LyricAnimationStyle.h"
#include "services/theme/LyricsAlignment.h"
#include "services/theme/NowPlayingBackgroundStyle.h"
#include "platform/images/SharedPictures.h"
#include "services/theme/ThemeType.h"

#include <QColor>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class DefaultsStore;
class QJSEngine;
class QQmlEngine;
class ThemeManager;

// The user's appearance settings: accent colour, the playing-song marker (ring and dancing emoji
// or picture), lyrics look, cover corner radius, where the mini player was left, the cassette
// style and placements, and the now-playing background of each theme.
//
// Every setting is restored from the defaults store when the service is made (a stored value is
// never clamped; a missing one, or one of the wrong type, gives the built-in default) and changes
// only through the set…/clear… operations, which publish the new value first and then write the
// store before they return. Numbers are clamped by the operations, and a number that is not
// finite is never written to the store.
//
// The five background settings are kept once per theme. The service follows the ThemeManager it
// is given: when the manager's type changes, it switches one event-loop turn later and loads that
// theme's values. It also hands its accent colour to the manager, whose classic theme uses it as
// its primary colour.
//
// QML reads the shared instance as the singleton ThemeService; pictures reach QML as image://
// addresses served by the "appearance" image provider. Main thread only.
class ThemeService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor accentColor READ accentColor WRITE assignAccentColor NOTIFY accentColorChanged)
    Q_PROPERTY(QString accentColorName READ accentColorName WRITE assignAccentColorName NOTIFY accentColorNameChanged)
    Q_PROPERTY(int currentColorIndex READ currentColorIndex NOTIFY accentColorNameChanged)
    Q_PROPERTY(bool showSoundWaveRing READ showSoundWaveRing WRITE assignShowSoundWaveRing NOTIFY showSoundWaveRingChanged)
    Q_PROPERTY(QString dancingEmoji READ dancingEmoji WRITE assignDancingEmoji NOTIFY dancingEmojiChanged)
    // An image:// address of the 50 × 50 picture, or empty when there is none.
    Q_PROPERTY(QUrl customDancingImageSource READ customDancingImageSource NOTIFY customDancingImageChanged)
    // True while a picked picture file is being read on the thread pool.
    Q_PROPERTY(bool isLoadingPicture READ isLoadingPicture NOTIFY isLoadingPictureChanged)
    Q_PROPERTY(bool useCustomImage READ useCustomImage WRITE assignUseCustomImage NOTIFY useCustomImageChanged)
    Q_PROPERTY(LyricAnimationStyle::Value lyricAnimationStyle READ lyricAnimationStyle WRITE assignLyricAnimationStyle
                   NOTIFY lyricAnimationStyleChanged)
    Q_PROPERTY(NowPlayingBackgroundStyle::Value nowPlayingBackgroundStyle READ nowPlayingBackgroundStyle
                   WRITE assignNowPlayingBackgroundStyle
                   NOTIFY nowPlayingBackgroundStyleChanged)
    Q_PROPERTY(double nowPlayingBackgroundOpacity READ nowPlayingBackgroundOpacity WRITE assignNowPlayingBackgroundOpacity
                   NOTIFY nowPlayingBackgroundOpacityChanged)
    // An image:// address of the current theme's picture, or empty when there is none.
    Q_PROPERTY(QUrl customBackgroundImageSource READ customBackgroundImageSource NOTIFY customBackgroundImageChanged)
    Q_PROPERTY(QColor customBackgroundColor READ customBackgroundColor WRITE assignCustomBackgroundColor
                   NOTIFY customBackgroundColorChanged)
    // Blur radius of the custom picture, in points.
    Q_PROPERTY(double customBackgroundBlur READ customBackgroundBlur WRITE assignCustomBackgroundBlur
                   NOTIFY customBackgroundBlurChanged)
    // Points.
    Q_PROPERTY(double albumCoverCornerRadius READ albumCoverCornerRadius WRITE assignAlbumCoverCornerRadius
                   NOTIFY albumCoverCornerRadiusChanged)
    // A point in the window, or undefined when the mini player was never moved.
    Q_PROPERTY(QVariant miniPlayerPosition READ miniPlayerPositionValue WRITE assignMiniPlayerPositionValue
                   NOTIFY miniPlayerPositionChanged)
    Q_PROPERTY(CassetteStyle::Value selectedCassetteStyle READ selectedCassetteStyle WRITE assignSelectedCassetteStyle
                   NOTIFY selectedCassetteStyleChanged)
    // The placement of the selected style: the user's own, else the style's built-in one.
    Q_PROPERTY(CassetteConfig currentCassetteConfig READ getCurrentCassetteConfig NOTIFY currentCassetteConfigChanged)
    // Points.
    Q_PROPERTY(double lyricsFontSize READ lyricsFontSize WRITE assignLyricsFontSize NOTIFY lyricsFontSizeChanged)
    Q_PROPERTY(LyricsAlignment::Value lyricsAlignment READ lyricsAlignment WRITE assignLyricsAlignment
                   NOTIFY lyricsAlignmentChanged)
    // Qt alignment flags of the lyrics alignment, for Text.horizontalAlignment and for placing a
    // line in a wider frame.
    Q_PROPERTY(int lyricsTextAlignment READ lyricsTextAlignment NOTIFY lyricsAlignmentChanged)
    Q_PROPERTY(int lyricsFrameAlignment READ lyricsFrameAlignment NOTIFY lyricsAlignmentChanged)
    Q_PROPERTY(bool lyricsBlurEnabled READ lyricsBlurEnabled WRITE assignLyricsBlurEnabled NOTIFY lyricsBlurEnabledChanged)

    Q_PROPERTY(QList<AccentPreset> presetColors READ presetColors CONSTANT)
    Q_PROPERTY(QStringList emojiOptions READ emojiOptions CONSTANT)
    Q_PROPERTY(QList<AppearanceChoice> nowPlayingBackgroundStyleChoices READ nowPlayingBackgroundStyleChoices CONSTANT)
    Q_PROPERTY(QList<AppearanceChoice> lyricAnimationStyleChoices READ lyricAnimationStyleChoices CONSTANT)
    Q_PROPERTY(QList<AppearanceChoice> lyricsAlignmentChoices READ lyricsAlignmentChoices CONSTANT)
    Q_PROPERTY(QList<AppearanceChoice> cassetteStyleChoices READ cassetteStyleChoices CONSTANT)
    Q_PROPERTY(SettingRange nowPlayingBackgroundOpacityRange READ nowPlayingBackgroundOpacityRange CONSTANT)
    Q_PROPERTY(SettingRange customBackgroundBlurRange READ customBackgroundBlurRange CONSTANT)
    Q_PROPERTY(SettingRange albumCoverCornerRadiusRange READ albumCoverCornerRadiusRange CONSTANT)
    Q_PROPERTY(SettingRange cassetteScaleRange READ cassetteScaleRange CONSTANT)
    Q_PROPERTY(SettingRange cassetteOffsetRange READ cassetteOffsetRange CONSTANT)
    Q_PROPERTY(SettingRange lyricsFontSizeRange READ lyricsFontSizeRange CONSTANT)

public:
    ThemeService(DefaultsStore &defaults, ThemeManager &themeManager, QObject *parent = nullptr);

    static ThemeService &shared();
    // The QML singleton: the shared instance, kept by C++.
    static ThemeService *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    // The stored pictures as the "appearance" image provider serves them.
    std::shared_ptr<const SharedPictures> pictures() const { return m_pictures; }

    static QList<AccentPreset> presetColors();
    static QStringList emojiOptions();
    static QList<AppearanceChoice> nowPlayingBackgroundStyleChoices();
    static QList<AppearanceChoice> lyricAnimationStyleChoices();
    static QList<AppearanceChoice> lyricsAlignmentChoices();
    static QList<AppearanceChoice> cassetteStyleChoices();

    // What the set… operations clamp a number to, and what the setting's slider spans. Values
    // read back from the store are used as stored.
    static SettingRange nowPlayingBackgroundOpacityRange() { return {0, 1}; }
    static SettingRange customBackgroundBlurRange() { return {0, 50}; }
    // Square at the minimum, round at the maximum.
    static SettingRange albumCoverCornerRadiusRange() { return {0, 50}; }
    // Fractions of the cassette picture's size; the offset range holds for both directions.
    static SettingRange cassetteScaleRange() { return {0.1, 0.5}; }
    static SettingRange cassetteOffsetRange() { return {-0.5, 0.5}; }
    static SettingRange lyricsFontSizeRange() { return {14, 28}; }

    QColor accentColor() const { return m_accentColor; }
    QString accentColorName() const { return m_accentColorName; }
    int currentColorIndex() const;
    bool showSoundWaveRing() const { return m_showSoundWaveRing; }
    QString dancingEmoji() const { return m_dancingEmoji; }
    std::optional<QImage> customDancingImage() const { return m_customDancingImage; }
    QUrl customDancingImageSource() const;
    bool useCustomImage() const { return m_useCustomImage; }
    bool isLoadingPicture() const { return m_picturesLoading > 0; }
    LyricAnimationStyle::Value lyricAnimationStyle() const { return m_lyricAnimationStyle; }
    NowPlayingBackgroundStyle::Value nowPlayingBackgroundStyle() const { return m_nowPlayingBackgroundStyle; }
    double nowPlayingBackgroundOpacity() const { return m_nowPlayingBackgroundOpacity; }
    std::optional<QImage> customBackgroundImage() const { return m_customBackgroundImage; }
    QUrl customBackgroundImageSource() const;
    QColor customBackgroundColor() const { return m_customBackgroundColor; }
    double customBackgroundBlur() const { return m_customBackgroundBlur; }
    double albumCoverCornerRadius() const { return m_albumCoverCornerRadius; }
    std::optional<QPointF> miniPlayerPosition() const { return m_miniPlayerPosition; }
    CassetteStyle::Value selectedCassetteStyle() const { return m_selectedCassetteStyle; }
    QMap<QString, CassetteConfig> cassetteConfigs() const { return m_cassetteConfigs; }
    double lyricsFontSize() const { return m_lyricsFontSize; }
    LyricsAlignment::Value lyricsAlignment() const { return m_lyricsAlignment; }
    int lyricsTextAlignment() const;
    int lyricsFrameAlignment() const;
    bool lyricsBlurEnabled() const { return m_lyricsBlurEnabled; }

    // The theme whose background entries the five background settings show and their
    // operations write.
    ThemeType::Value currentThemeType() const { return m_currentThemeType; }

    // Accent colour.
    void setAccentColor(const QColor &color, const QString &name);
    // Does nothing for an index outside the presets.
    Q_INVOKABLE void setPresetColor(int index);

    // Playing-song marker and lyric animation.
    Q_INVOKABLE void toggleSoundWaveRing();
    Q_INVOKABLE void setSoundWaveRing(bool show);
    // Any text is accepted; the custom picture is switched off but kept.
    Q_INVOKABLE void setDancingEmoji(const QString &emoji);
    void setCustomDancingImage(const QImage &image);
    // Reads the picture in a local file on the thread pool (size-limited, see BoundedImageReader)
    // and then uses it like setCustomDancingImage. A file that is no picture, or too large, changes
    // nothing and is reported through pictureRefused. Only the latest request counts.
    Q_INVOKABLE void setCustomDancingImageFile(const QUrl &file);
    Q_INVOKABLE void clearCustomDancingImage();
    // Switches back to the custom picture that is already kept.
    Q_INVOKABLE void useStoredCustomDancingImage();
    Q_INVOKABLE void setLyricAnimationStyle(LyricAnimationStyle::Value style);

    // Now-playing background of the current theme.
    Q_INVOKABLE void setNowPlayingBackgroundStyle(NowPlayingBackgroundStyle::Value style);
    Q_INVOKABLE void setNowPlayingBackgroundOpacity(double opacity);
    void setCustomBackgroundImage(const QImage &image);
    // Like setCustomDancingImageFile, for the current theme's background; a result that arrives
    // after this service moved to another theme is dropped.
    Q_INVOKABLE void setCustomBackgroundImageFile(const QUrl &file);
    Q_INVOKABLE void clearCustomBackgroundImage();
    Q_INVOKABLE void setCustomBackgroundBlur(double blur);
    Q_INVOKABLE void setCustomBackgroundColor(const QColor &color);

    // Cover and mini player.
    Q_INVOKABLE void setAlbumCoverCornerRadius(double radius);
    Q_INVOKABLE void setCircleAlbumCover();
    Q_INVOKABLE void setSquareAlbumCover();
    Q_INVOKABLE void setMiniPlayerPosition(const QPointF &position);
    Q_INVOKABLE void clearMiniPlayerPosition();

    // Cassette.
    Q_INVOKABLE void setCassetteStyle(CassetteStyle::Value style);
    CassetteConfig getCurrentCassetteConfig() const;
    // Stored as given, without clamping.
    Q_INVOKABLE void setCassetteConfig(const CassetteConfig &config);
    Q_INVOKABLE void setCassetteScale(double scale);
    Q_INVOKABLE void setCassetteOffsetX(double offsetX);
    Q_INVOKABLE void setCassetteOffsetY(double offsetY);
    Q_INVOKABLE void resetCurrentCassetteConfig();

    // Lyrics.
    Q_INVOKABLE void setLyricsFontSize(double size);
    Q_INVOKABLE void setLyricsAlignment(LyricsAlignment::Value alignment);
    Q_INVOKABLE void setLyricsBlurEnabled(bool enabled);

    static NowPlayingBackgroundStyle::Value defaultBackgroundStyle(ThemeType::Value type);

    // Direct assignments: each changes the running value and notifies, also when it is equal, but
    // stores nothing, so the stored value (or the default) comes back at the next start. A screen
    // previews a value with them while the user drags, and keeps it with the set… operation.
    void assignAccentColor(const QColor &color);
    void assignAccentColorName(const QString &name);
    void assignShowSoundWaveRing(bool show);
    void assignDancingEmoji(const QString &emoji);
    void assignCustomDancingImage(const std::optional<QImage> &image);
    void assignUseCustomImage(bool use);
    void assignLyricAnimationStyle(LyricAnimationStyle::Value style);
    void assignNowPlayingBackgroundStyle(NowPlayingBackgroundStyle::Value style);
    void assignNowPlayingBackgroundOpacity(double opacity);
    void assignCustomBackgroundImage(const std::optional<QImage> &image);
    void assignCustomBackgroundColor(const QColor &color);
    void assignCustomBackgroundBlur(double blur);
    void assignAlbumCoverCornerRadius(double radius);
    void assignMiniPlayerPosition(const std::optional<QPointF> &position);
    // A point, or undefined for no position.
    void assignMiniPlayerPositionValue(const QVariant &position);
    void assignSelectedCassetteStyle(CassetteStyle::Value style);
    void assignCassetteConfigs(const QMap<QString, CassetteConfig> &configs);
    void assignLyricsFontSize(double size);
    void assignLyricsAlignment(LyricsAlignment::Value alignment);
    void assignLyricsBlurEnabled(bool enabled);

signals:
    void accentColorChanged(const QColor &color);
    void accentColorNameChanged();
    void showSoundWaveRingChanged();
    void dancingEmojiChanged();
    void customDancingImageChanged();
    void useCustomImageChanged();
    void isLoadingPictureChanged();
    // A picked picture file could not be used; the message is for the user.
    void pictureRefused(const QString &message);
    void lyricAnimationStyleChanged();
    void nowPlayingBackgroundStyleChanged();
    void nowPlayingBackgroundOpacityChanged();
    void customBackgroundImageChanged();
    void customBackgroundColorChanged();
    void customBackgroundBlurChanged();
    void albumCoverCornerRadiusChanged();
    void miniPlayerPositionChanged();
    void selectedCassetteStyleChanged();
    void cassetteConfigsChanged();
    void currentCassetteConfigChanged();
    void lyricsFontSizeChanged();
    void lyricsAlignmentChanged();
    void lyricsBlurEnabledChanged();

private:
    void loadSavedColor();
    void onThemeChanged(ThemeType::Value type);
    void loadThemeSpecificSettings(ThemeType::Value type);
    void saveCassetteConfigs();
    QString themeKey(const QString &prefix) const;
    QVariant miniPlayerPositionValue() const;
    // Reads the file on the pool; `apply` runs on the main thread with the picture, unless a
    // newer request of the same kind (`request`) came in meanwhile.
    // A stored picture is decoded on the thread pool too (at start and at every theme switch), as
    // a request of its kind: a newer pick or clear drops it.
    void decodeStoredPicture(const QByteArray &bytes, int maxSide, quint64 &request,
                             std::function<void(const std::optional<QImage> &)> apply);
    void readPictureFile(const QUrl &file, int maxSide, quint64 &request,
                         std::function<void(const QImage &)> apply);
    void setPicturesLoading(int count);


    DefaultsStore &m_defaults;

    QColor m_accentColor;
    QString m_accentColorName;
    bool m_showSoundWaveRing = true;
    QString m_dancingEmoji;
    std::optional<QImage> m_customDancingImage;
    bool m_useCustomImage = false;
    LyricAnimationStyle::Value m_lyricAnimationStyle = LyricAnimationStyle::Bounce;
    NowPlayingBackgroundStyle::Value m_nowPlayingBackgroundStyle = NowPlayingBackgroundStyle::Blur;
    double m_nowPlayingBackgroundOpacity = 0.7;
    std::optional<QImage> m_customBackgroundImage;
    QColor m_customBackgroundColor;
    double m_customBackgroundBlur = 30;
    double m_albumCoverCornerRadius = 12;
    std::optional<QPointF> m_miniPlayerPosition;
    CassetteStyle::Value m_selectedCassetteStyle = CassetteStyle::Default;
    QMap<QString, CassetteConfig> m_cassetteConfigs;
    double m_lyricsFontSize = 18;
    LyricsAlignment::Value m_lyricsAlignment = LyricsAlignment::Center;
    bool m_lyricsBlurEnabled = true;

    ThemeType::Value m_currentThemeType = ThemeType::Classic;
    // Bumped with every new picture of its kind, so an image:// address never serves an older one
    // from a cache; one counter per address, so that one address changes only with its signal.
    quint64 m_dancingPictureGeneration = 0;
    quint64 m_backgroundPictureGeneration = 0;
    // The latest picture-file request of each kind; an older result is dropped. A clear also
    // counts as a request.
    quint64 m_dancingPictureRequest = 0;
    quint64 m_backgroundPictureRequest = 0;
    int m_picturesLoading = 0;
    // What the image provider serves; filled before each picture change is announced, since QML
    // bindings hear of a change before any other receiver.
    std::shared_ptr<SharedPictures> m_pictures = std::make_shared<SharedPictures>();
};
