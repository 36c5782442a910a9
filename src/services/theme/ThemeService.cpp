#include "services/theme/ThemeService.h"

#include "platform/DefaultsStore.h"
#include "platform/PoolTask.h"
#include "platform/SharedInstance.h"
#include "platform/images/BoundedImageReader.h"
#include "services/theme/AppearanceImage.h"
#include "platform/images/AppearanceImageProvider.h"
#include "services/theme/NamedColor.h"
#include "services/theme/ThemeManager.h"

#include <QJSEngine>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace {

// Store keys for settings shared by all themes; renaming one leaves the value already stored under
// the old key unread, so that setting comes back as its default.
const QString kColorNameKey = QStringLiteral("appAccentColorName");
const QString kSoundWaveRingKey = QStringLiteral("showSoundWaveRing");
const QString kDancingEmojiKey = QStringLiteral("dancingEmoji");
const QString kCustomImageKey = QStringLiteral("customDancingImage");
const QString kUseCustomImageKey = QStringLiteral("useCustomDancingImage");
const QString kLyricAnimationKey = QStringLiteral("lyricAnimationStyle");
const QString kAlbumCornerRadiusKey = QStringLiteral("albumCoverCornerRadius");
const QString kMiniPlayerPositionXKey = QStringLiteral("miniPlayerPositionX");
const QString kMiniPlayerPositionYKey = QStringLiteral("miniPlayerPositionY");
const QString kCassetteStyleKey = QStringLiteral("selectedCassetteStyle");
const QString kCassetteConfigsKey = QStringLiteral("cassetteConfigs");
const QString kLyricsFontSizeKey = QStringLiteral("lyricsFontSize");
const QString kLyricsAlignmentKey = QStringLiteral("lyricsAlignment");
const QString kLyricsBlurEnabledKey = QStringLiteral("lyricsBlurEnabled");

// Per theme: the prefix followed by the theme type's raw value.
const QString kBackgroundStylePrefix = QStringLiteral("nowPlayingBackgroundStyle_");
const QString kBackgroundOpacityPrefix = QStringLiteral("nowPlayingBackgroundOpacity_");
const QString kBackgroundImagePrefix = QStringLiteral("customBackgroundImage_");
const QString kBackgroundColorPrefix = QStringLiteral("customBackgroundColor_");
const QString kBackgroundBlurPrefix = QStringLiteral("customBackgroundBlur_");

// The preset name restored when none is stored. If no preset carries the stored or default name,
// loadSavedColor keeps the constructor's pink colour and this name.
const QString kDefaultAccentName = QStringLiteral("粉红");
constexpr double kDefaultBackgroundOpacity = 0.7;
constexpr double kDefaultBackgroundBlur = 30;
// Used three ways for the background: as the decode bound for a stored picture, as the read bound
// for a picked file, and as the downscale bound before storing.
constexpr int kBackgroundMaxSide = 800;
constexpr int kBackgroundJpegQuality = 70;
// The dancing picture is stored at this size, so loadSavedColor decodes it with a bound of max(50,
// 50) = 50.
constexpr QSize kDancingImageSize(50, 50);
// A picked dancing picture is decoded at most this large before it is cut to its 50 × 50 square.
constexpr int kDancingDecodeMaxSide = 1024;

const QString kDancingImageName = QStringLiteral("customDancingImage");
const QString kBackgroundImageName = QStringLiteral("customBackgroundImage");

// Each theme type gets its own key under one prefix, so switching themes reads a separate set of
// entries.
QString perThemeKey(const QString &prefix, ThemeType::Value type)
{
    return prefix + ThemeType::rawValue(type);
}

// A stored number that is not finite counts as no number at all.
std::optional<double> finiteDouble(const DefaultsStore &defaults, const QString &key)
{
    // A NaN or infinite stored value gives nullopt, and the caller's default or current value
    // stays.
    const auto value = defaults.doubleValue(key);
    return value && std::isfinite(*value) ? value : std::nullopt;
}

// Reads the first three entries as red, green and blue in 0…1. Fewer than three gives nullopt, and
// any extra entries are ignored. The alpha is always opaque. Example: [1.2, 0.5, -3] is clamped to
// (1, 0.5, 0).
std::optional<QColor> colorFromComponents(const QVariantList &components)
{
    if (components.size() < 3)
        return std::nullopt;
    double rgb[3];
    for (int i = 0; i < 3; ++i) {
        const QVariant &component = components.at(i);
        // Integer-typed entries count too, so whole components such as 0 or 1 stored as integers
        // are read. A string such as "0.5" is not a number here and rejects the whole colour.
        const bool isNumber = component.typeId() == QMetaType::Double || component.typeId() == QMetaType::LongLong;
        if (!isNumber || !std::isfinite(component.toDouble()))
            return std::nullopt;
        rgb[i] = std::clamp(component.toDouble(), 0.0, 1.0);
    }
    return QColor::fromRgbF(float(rgb[0]), float(rgb[1]), float(rgb[2]));
}

QUrl pictureSource(const std::optional<QImage> &picture, const QString &name, quint64 generation)
{
    if (!picture)
        return {};
    return QUrl(QStringLiteral("image://%1/%2/%3").arg(AppearanceImageProvider::kProviderId, name).arg(generation));
}


} // namespace

ThemeService::ThemeService(DefaultsStore &defaults, ThemeManager &themeManager, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_accentColor(NamedColor::pink())
    , m_accentColorName(kDefaultAccentName)
    , m_dancingEmoji(QStringLiteral("🕺"))
    , m_customBackgroundColor(NamedColor::purple())
{
    // Runs first so that the manager receives the restored accent colour rather than the built-in
    // pink.
    loadSavedColor();

    themeManager.setAccentColor(m_accentColor);
    connect(this, &ThemeService::accentColorChanged, &themeManager, &ThemeManager::setAccentColor);

    // Like a subscription that is handed the current value at once: while this service still
    // follows the classic theme, a stored other theme queues one more (identical) load.
    connect(&themeManager, &ThemeManager::currentThemeTypeChanged, this, &ThemeService::onThemeChanged);
    // m_currentThemeType is still Classic here, so a manager that is on another theme causes a
    // queued load besides the immediate one below.
    onThemeChanged(themeManager.currentThemeType());
    m_currentThemeType = themeManager.currentThemeType();
    // Loads synchronously so the background properties already hold the current theme's values
    // before the first event-loop turn.
    loadThemeSpecificSettings(m_currentThemeType);
}

ThemeService &ThemeService::shared()
{
    return SharedInstance<ThemeService>::current();
}

ThemeService *ThemeService::create(QQmlEngine *, QJSEngine *)
{
    // The engine arguments are unused; every QML engine gets the same shared instance. Its
    // ownership is set to C++ so that no engine deletes it.
    ThemeService *service = &shared();
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

QList<AccentPreset> ThemeService::presetColors()
{
    return AccentPreset::all();
}

QStringList ThemeService::emojiOptions()
{
    return {
        QStringLiteral("🕺"), QStringLiteral("💃"), QStringLiteral("🎵"), QStringLiteral("🎶"),
        QStringLiteral("🎧"), QStringLiteral("🎤"), QStringLiteral("🎸"), QStringLiteral("🥁"),
        QStringLiteral("🎹"), QStringLiteral("🎷"), QStringLiteral("🪇"), QStringLiteral("👾"),
        QStringLiteral("🤖"), QStringLiteral("👻"), QStringLiteral("🐱"), QStringLiteral("🐶"),
        QStringLiteral("🦄"), QStringLiteral("🌟"), QStringLiteral("\u2B50\uFE0F"), QStringLiteral("✨"),
        QStringLiteral("\u2764\uFE0F"), QStringLiteral("🔥"), QStringLiteral("💫"), QStringLiteral("🎉"),
        QStringLiteral("🐷"),
    };
}

QList<AppearanceChoice> ThemeService::nowPlayingBackgroundStyleChoices()
{
    return NowPlayingBackgroundStyle::choices();
}

QList<AppearanceChoice> ThemeService::lyricAnimationStyleChoices()
{
    return LyricAnimationStyle::choices();
}

QList<AppearanceChoice> ThemeService::lyricsAlignmentChoices()
{
    return LyricsAlignment::choices();
}

QList<AppearanceChoice> ThemeService::cassetteStyleChoices()
{
    return CassetteStyle::choices();
}

// Matches the current name against the presets in order. A name that matches none gives 0, the
// same index as the first preset.
int ThemeService::currentColorIndex() const
{
    const QList<AccentPreset> presets = presetColors();
    for (int i = 0; i < presets.size(); ++i) {
        if (presets.at(i).name == m_accentColorName)
            return i;
    }
    return 0;
}

QUrl ThemeService::customDancingImageSource() const
{
    return pictureSource(m_customDancingImage, kDancingImageName, m_dancingPictureGeneration);
}

QUrl ThemeService::customBackgroundImageSource() const
{
    return pictureSource(m_customBackgroundImage, kBackgroundImageName, m_backgroundPictureGeneration);
}

int ThemeService::lyricsTextAlignment() const
{
    return int(LyricsAlignment::textAlignment(m_lyricsAlignment));
}

int ThemeService::lyricsFrameAlignment() const
{
    return int(LyricsAlignment::frameAlignment(m_lyricsAlignment));
}

QVariant ThemeService::miniPlayerPositionValue() const
{
    // An empty QVariant reaches QML as undefined.
    return m_miniPlayerPosition ? QVariant(*m_miniPlayerPosition) : QVariant();
}

NowPlayingBackgroundStyle::Value ThemeService::defaultBackgroundStyle(ThemeType::Value type)
{
    switch (type) {
    case ThemeType::Classic:
        return NowPlayingBackgroundStyle::Blur;
    case ThemeType::Neumorphism:
        return NowPlayingBackgroundStyle::Solid;
    case ThemeType::KawaiiPink:
        return NowPlayingBackgroundStyle::Gradient;
    }
    // Only a value outside the enum's three cases can get here.
    Q_UNREACHABLE();
}

// Restoring ------------------------------------------------------------------------------------

void ThemeService::loadSavedColor()
{
    // The colour itself is never stored; it is looked up by name, so a renamed or removed preset
    // falls back to the constructor's defaults.
    const QString name = m_defaults.stringValue(kColorNameKey).value_or(kDefaultAccentName);
    for (const AccentPreset &preset : presetColors()) {
        if (preset.name == name) {
            assignAccentColor(preset.color);
            assignAccentColorName(preset.name);
            break;
        }
    }
    assignShowSoundWaveRing(m_defaults.boolValue(kSoundWaveRingKey).value_or(true));
    if (const auto emoji = m_defaults.stringValue(kDancingEmojiKey))
        assignDancingEmoji(*emoji);
    assignUseCustomImage(m_defaults.boolValue(kUseCustomImageKey).value_or(false));
    // Decoded asynchronously; a failed decode leaves the dancing picture unset. This call takes a
    // ticket, so a pick or clear before the result arrives drops it.
    if (const auto bytes = m_defaults.dataValue(kCustomImageKey)) {
        decodeStoredPicture(*bytes, std::max(kDancingImageSize.width(), kDancingImageSize.height()),
                            m_dancingPictureRequest, [this](const std::optional<QImage> &picture) {
                                if (picture)
                                    assignCustomDancingImage(picture);
                            });
    }
    if (const auto raw = m_defaults.stringValue(kLyricAnimationKey)) {
        if (const auto style = LyricAnimationStyle::fromRawValue(*raw))
            assignLyricAnimationStyle(*style);
    }
    if (const auto radius = finiteDouble(m_defaults, kAlbumCornerRadiusKey))
        assignAlbumCoverCornerRadius(*radius);
    // Both coordinates must be stored and finite; a lone x or y restores no position.
    const auto x = finiteDouble(m_defaults, kMiniPlayerPositionXKey);
    const auto y = finiteDouble(m_defaults, kMiniPlayerPositionYKey);
    if (x && y)
        assignMiniPlayerPosition(QPointF(*x, *y));
    if (const auto raw = m_defaults.stringValue(kCassetteStyleKey)) {
        if (const auto style = CassetteStyle::fromRawValue(*raw))
            assignSelectedCassetteStyle(*style);
    }
    if (const auto bytes = m_defaults.dataValue(kCassetteConfigsKey)) {
        if (const auto configs = CassetteConfig::decodeDictionary(*bytes))
            assignCassetteConfigs(*configs);
    }
    if (const auto size = finiteDouble(m_defaults, kLyricsFontSizeKey))
        assignLyricsFontSize(*size);
    if (const auto raw = m_defaults.stringValue(kLyricsAlignmentKey)) {
        if (const auto alignment = LyricsAlignment::fromRawValue(*raw))
            assignLyricsAlignment(*alignment);
    }
    if (const auto enabled = m_defaults.boolValue(kLyricsBlurEnabledKey))
        assignLyricsBlurEnabled(*enabled);
}

// Ignores a type equal to the one already followed. Otherwise the switch is queued on this object,
// so it runs one event-loop turn later and is dropped if the service is gone by then.
void ThemeService::onThemeChanged(ThemeType::Value type)
{
    if (type == m_currentThemeType)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, type] {
            m_currentThemeType = type;
            loadThemeSpecificSettings(type);
        },
        Qt::QueuedConnection);
}

void ThemeService::loadThemeSpecificSettings(ThemeType::Value type)
{
    // A picture still being read was picked for the theme that is left.
    ++m_backgroundPictureRequest;
    const auto rawStyle = m_defaults.stringValue(perThemeKey(kBackgroundStylePrefix, type));
    // A missing key or an unknown raw value gives the theme's own default from
    // defaultBackgroundStyle.
    const auto style = rawStyle ? NowPlayingBackgroundStyle::fromRawValue(*rawStyle) : std::nullopt;
    assignNowPlayingBackgroundStyle(style.value_or(defaultBackgroundStyle(type)));

    assignNowPlayingBackgroundOpacity(
        finiteDouble(m_defaults, perThemeKey(kBackgroundOpacityPrefix, type)).value_or(kDefaultBackgroundOpacity));

    // The left theme's picture goes at once; the new theme's follows when it is decoded.
    assignCustomBackgroundImage(std::nullopt);
    if (const auto bytes = m_defaults.dataValue(perThemeKey(kBackgroundImagePrefix, type))) {
        decodeStoredPicture(*bytes, kBackgroundMaxSide, m_backgroundPictureRequest,
                            [this](const std::optional<QImage> &picture) { assignCustomBackgroundImage(picture); });
    }

    const auto components = m_defaults.arrayValue(perThemeKey(kBackgroundColorPrefix, type));
    const auto color = components ? colorFromComponents(*components) : std::nullopt;
    // A missing entry or malformed components give purple.
    assignCustomBackgroundColor(color.value_or(NamedColor::purple()));

    assignCustomBackgroundBlur(
        finiteDouble(m_defaults, perThemeKey(kBackgroundBlurPrefix, type)).value_or(kDefaultBackgroundBlur));
}

QString ThemeService::themeKey(const QString &prefix) const
{
    // Uses the type this service follows, which lags the manager by one event-loop turn. A set…
    // call made in between writes to the theme being left.
    return perThemeKey(prefix, m_currentThemeType);
}

// Accent colour --------------------------------------------------------------------------------

void ThemeService::setAccentColor(const QColor &color, const QString &name)
{
    assignAccentColor(color);
    assignAccentColorName(name);
    // Only the name is stored. assignAccentColor has already emitted accentColorChanged, which the
    // constructor connected to the manager.
    m_defaults.setValue(kColorNameKey, name);
}

void ThemeService::setPresetColor(int index)
{
    const QList<AccentPreset> presets = presetColors();
    // Index bounds are checked against the current preset list; an out-of-range index leaves both
    // value and store unchanged.
    if (index < 0 || index >= presets.size())
        return;
    setAccentColor(presets.at(index).color, presets.at(index).name);
}

// Playing-song marker and lyric animation --------------------------------------------------------

void ThemeService::toggleSoundWaveRing()
{
    setSoundWaveRing(!m_showSoundWaveRing);
}

void ThemeService::setSoundWaveRing(bool show)
{
    assignShowSoundWaveRing(show);
    m_defaults.setValue(kSoundWaveRingKey, show);
}

void ThemeService::setDancingEmoji(const QString &emoji)
{
    assignDancingEmoji(emoji);
    assignUseCustomImage(false);
    m_defaults.setValue(kDancingEmojiKey, emoji);
    // The stored picture bytes are kept, so useStoredCustomDancingImage can switch back without a
    // new pick.
    m_defaults.setValue(kUseCustomImageKey, false);
}

void ThemeService::setCustomDancingImage(const QImage &image)
{
    // An image that cannot be resized changes nothing, not even the use flag.
    const auto resized = AppearanceImage::resizeImage(image, kDancingImageSize);
    if (!resized)
        return;
    assignCustomDancingImage(resized);
    assignUseCustomImage(true);
    // If PNG encoding fails, the picture is shown and the flag stored, but the previously stored
    // bytes stay. The next start then restores those bytes or none.
    if (const auto png = AppearanceImage::pngData(*resized))
        m_defaults.setValue(kCustomImageKey, *png);
    m_defaults.setValue(kUseCustomImageKey, true);
}

void ThemeService::setCustomDancingImageFile(const QUrl &file)
{
    // Reads at up to 1024 on each side; setCustomDancingImage then cuts the result to 50 × 50.
    readPictureFile(file, kDancingDecodeMaxSide, m_dancingPictureRequest,
                    [this](const QImage &image) { setCustomDancingImage(image); });
}

void ThemeService::clearCustomDancingImage()
{
    // Advancing the ticket drops any pick or stored decode still running, so it cannot bring the
    // picture back after the clear.
    ++m_dancingPictureRequest;
    assignCustomDancingImage(std::nullopt);
    assignUseCustomImage(false);
    m_defaults.remove(kCustomImageKey);
    m_defaults.setValue(kUseCustomImageKey, false);
}

void ThemeService::useStoredCustomDancingImage()
{
    // Does not check that a picture is kept; with none, the flag is set while
    // customDancingImageSource stays empty.
    assignUseCustomImage(true);
    m_defaults.setValue(kUseCustomImageKey, true);
}

void ThemeService::setLyricAnimationStyle(LyricAnimationStyle::Value style)
{
    assignLyricAnimationStyle(style);
    m_defaults.setValue(kLyricAnimationKey, LyricAnimationStyle::rawValue(style));
}

// Now-playing background of the current theme ---------------------------------------------------

void ThemeService::setNowPlayingBackgroundStyle(NowPlayingBackgroundStyle::Value style)
{
    assignNowPlayingBackgroundStyle(style);
    m_defaults.setValue(themeKey(kBackgroundStylePrefix), NowPlayingBackgroundStyle::rawValue(style));
}

void ThemeService::setNowPlayingBackgroundOpacity(double opacity)
{
    // The clamped value is what gets stored, so a stored opacity lies in 0…1 unless it was written
    // elsewhere.
    assignNowPlayingBackgroundOpacity(nowPlayingBackgroundOpacityRange().clamped(opacity));
    m_defaults.setValue(themeKey(kBackgroundOpacityPrefix), m_nowPlayingBackgroundOpacity);
}

void ThemeService::setCustomBackgroundImage(const QImage &image)
{
    // Scaled down to fit 800 on its longer side; a picture that cannot be scaled changes nothing.
    const auto drawn = AppearanceImage::downscaledToFit(image, kBackgroundMaxSide);
    if (!drawn)
        return;
    assignCustomBackgroundImage(drawn);
    // When encoding fails the picture is shown but the theme's previous one stays stored.
    if (const auto jpeg = AppearanceImage::jpegData(*drawn, kBackgroundJpegQuality))
        m_defaults.setValue(themeKey(kBackgroundImagePrefix), *jpeg);
}

void ThemeService::setCustomBackgroundImageFile(const QUrl &file)
{
    readPictureFile(file, kBackgroundMaxSide, m_backgroundPictureRequest,
                    [this](const QImage &image) { setCustomBackgroundImage(image); });
}

void ThemeService::clearCustomBackgroundImage()
{
    ++m_backgroundPictureRequest;
    assignCustomBackgroundImage(std::nullopt);
    // Only the current theme's entry is removed; other themes keep their pictures.
    m_defaults.remove(themeKey(kBackgroundImagePrefix));
}

void ThemeService::setCustomBackgroundBlur(double blur)
{
    assignCustomBackgroundBlur(customBackgroundBlurRange().clamped(blur));
    m_defaults.setValue(themeKey(kBackgroundBlurPrefix), m_customBackgroundBlur);
}

void ThemeService::setCustomBackgroundColor(const QColor &color)
{
    assignCustomBackgroundColor(color);
    // A colour without components is shown but not stored; the theme keeps its previous one.
    if (!color.isValid())
        return;
    // Stored as three doubles in 0…1 in the shape colorFromComponents reads back; alpha is not
    // kept.
    const QColor rgb = color.toRgb();
    m_defaults.setValue(themeKey(kBackgroundColorPrefix),
                        QVariantList{double(rgb.redF()), double(rgb.greenF()), double(rgb.blueF())});
}

void ThemeService::readPictureFile(const QUrl &file, int maxSide, quint64 &request,
                                   std::function<void(const QImage &)> apply)
{
    // Takes the next ticket and marks a load as running. The count goes down for every result,
    // stale or not, so isLoadingPicture stays true while any read is pending.
    const quint64 ticket = ++request;
    setPicturesLoading(m_picturesLoading + 1);
    // A URL that is not a local file gives the reader an empty path.
    const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
    PoolTask::run(
        this, [path, maxSide] { return BoundedImageReader::read(path, maxSide); },
        [this, ticket, &request, apply = std::move(apply)](const BoundedImageReader::Result &result) {
            setPicturesLoading(m_picturesLoading - 1);
            // A stale result is dropped silently, without pictureRefused.
            if (ticket != request)
                return;
            if (result.image.isNull())
                emit pictureRefused(result.error);
            else
                apply(result.image);
        });
}

void ThemeService::decodeStoredPicture(const QByteArray &bytes, int maxSide, quint64 &request,
                                       std::function<void(const std::optional<QImage> &)> apply)
{
    // Unlike readPictureFile, this does not touch the loading count, so restoring stored pictures
    // never shows isLoadingPicture.
    const quint64 ticket = ++request;
    PoolTask::run(
        this, [bytes, maxSide] { return AppearanceImage::decode(bytes, maxSide); },
        [ticket, &request, apply = std::move(apply)](const std::optional<QImage> &picture) {
            if (ticket == request)
                apply(picture);
        });
}

void ThemeService::setPicturesLoading(int count)
{
    // Notifies on every call, even when the count's sign and so isLoadingPicture stay the same.
    m_picturesLoading = count;
    emit isLoadingPictureChanged();
}

// Cover and mini player --------------------------------------------------------------------------

void ThemeService::setAlbumCoverCornerRadius(double radius)
{
    assignAlbumCoverCornerRadius(albumCoverCornerRadiusRange().clamped(radius));
    m_defaults.setValue(kAlbumCornerRadiusKey, m_albumCoverCornerRadius);
}

void ThemeService::setCircleAlbumCover()
{
    // Round and square are just the ends of the radius range, stored like any other radius.
    setAlbumCoverCornerRadius(albumCoverCornerRadiusRange().maximum);
}

void ThemeService::setSquareAlbumCover()
{
    setAlbumCoverCornerRadius(albumCoverCornerRadiusRange().minimum);
}

void ThemeService::setMiniPlayerPosition(const QPointF &position)
{
    // A position that is not finite would put the mini player nowhere, now and after a restart.
    if (!std::isfinite(position.x()) || !std::isfinite(position.y()))
        return;
    assignMiniPlayerPosition(position);
    m_defaults.setValue(kMiniPlayerPositionXKey, position.x());
    m_defaults.setValue(kMiniPlayerPositionYKey, position.y());
}

void ThemeService::clearMiniPlayerPosition()
{
    assignMiniPlayerPosition(std::nullopt);
    // Both keys go, so the next start restores no position.
    m_defaults.remove(kMiniPlayerPositionXKey);
    m_defaults.remove(kMiniPlayerPositionYKey);
}

// Cassette --------------------------------------------------------------------------------------

void ThemeService::setCassetteStyle(CassetteStyle::Value style)
{
    assignSelectedCassetteStyle(style);
    m_defaults.setValue(kCassetteStyleKey, CassetteStyle::rawValue(style));
}

CassetteConfig ThemeService::getCurrentCassetteConfig() const
{
    // Placements are keyed by the style's raw value; a style without its own entry gets its
    // built-in placement.
    return m_cassetteConfigs.value(CassetteStyle::rawValue(m_selectedCassetteStyle),
                                   CassetteStyle::defaultConfig(m_selectedCassetteStyle));
}

void ThemeService::setCassetteConfig(const CassetteConfig &config)
{
    // A placement that is not finite would hide the cover, and could never be saved: refused.
    if (!config.isFinite())
        return;
    // Works on a copy and reassigns the whole map, so both config signals fire and the store is
    // written from the new map.
    QMap<QString, CassetteConfig> configs = m_cassetteConfigs;
    configs.insert(CassetteStyle::rawValue(m_selectedCassetteStyle), config);
    assignCassetteConfigs(configs);
    saveCassetteConfigs();
}

void ThemeService::setCassetteScale(double scale)
{
    // Starts from the current placement, possibly the built-in one, so the first edit of one field
    // stores a full entry with the other two fields as they were.
    CassetteConfig config = getCurrentCassetteConfig();
    config.scale = cassetteScaleRange().clamped(scale);
    setCassetteConfig(config);
}

void ThemeService::setCassetteOffsetX(double offsetX)
{
    CassetteConfig config = getCurrentCassetteConfig();
    config.offsetX = cassetteOffsetRange().clamped(offsetX);
    setCassetteConfig(config);
}

void ThemeService::setCassetteOffsetY(double offsetY)
{
    CassetteConfig config = getCurrentCassetteConfig();
    config.offsetY = cassetteOffsetRange().clamped(offsetY);
    setCassetteConfig(config);
}

void ThemeService::resetCurrentCassetteConfig()
{
    QMap<QString, CassetteConfig> configs = m_cassetteConfigs;
    // Removing the entry brings back the style's built-in placement.
    configs.remove(CassetteStyle::rawValue(m_selectedCassetteStyle));
    assignCassetteConfigs(configs);
    saveCassetteConfigs();
}

void ThemeService::saveCassetteConfigs()
{
    // If encoding fails, the store keeps the previous placements while the running ones have
    // changed.
    if (const auto json = CassetteConfig::encodeDictionary(m_cassetteConfigs))
        m_defaults.setValue(kCassetteConfigsKey, *json);
}

// Lyrics ----------------------------------------------------------------------------------------

void ThemeService::setLyricsFontSize(double size)
{
    assignLyricsFontSize(lyricsFontSizeRange().clamped(size));
    m_defaults.setValue(kLyricsFontSizeKey, m_lyricsFontSize);
}

void ThemeService::setLyricsAlignment(LyricsAlignment::Value alignment)
{
    assignLyricsAlignment(alignment);
    m_defaults.setValue(kLyricsAlignmentKey, LyricsAlignment::rawValue(alignment));
}

void ThemeService::setLyricsBlurEnabled(bool enabled)
{
    assignLyricsBlurEnabled(enabled);
    m_defaults.setValue(kLyricsBlurEnabledKey, enabled);
}

// Direct assignments -------------------------------------------------------------------------------

void ThemeService::assignAccentColor(const QColor &color)
{
    m_accentColor = color;
    emit accentColorChanged(color);
}

void ThemeService::assignAccentColorName(const QString &name)
{
    m_accentColorName = name;
    emit accentColorNameChanged();
}

void ThemeService::assignShowSoundWaveRing(bool show)
{
    m_showSoundWaveRing = show;
    emit showSoundWaveRingChanged();
}

void ThemeService::assignDancingEmoji(const QString &emoji)
{
    m_dancingEmoji = emoji;
    emit dancingEmojiChanged();
}

void ThemeService::assignCustomDancingImage(const std::optional<QImage> &image)
{
    m_customDancingImage = image;
    // nullopt puts a null image into the shared table, and the table is filled before the
    // generation bump and the signal.
    m_pictures->set(kDancingImageName, image.value_or(QImage()));
    ++m_dancingPictureGeneration;
    emit customDancingImageChanged();
}

void ThemeService::assignUseCustomImage(bool use)
{
    m_useCustomImage = use;
    emit useCustomImageChanged();
}

void ThemeService::assignLyricAnimationStyle(LyricAnimationStyle::Value style)
{
    m_lyricAnimationStyle = style;
    emit lyricAnimationStyleChanged();
}

void ThemeService::assignNowPlayingBackgroundStyle(NowPlayingBackgroundStyle::Value style)
{
    m_nowPlayingBackgroundStyle = style;
    emit nowPlayingBackgroundStyleChanged();
}

void ThemeService::assignNowPlayingBackgroundOpacity(double opacity)
{
    m_nowPlayingBackgroundOpacity = opacity;
    emit nowPlayingBackgroundOpacityChanged();
}

void ThemeService::assignCustomBackgroundImage(const std::optional<QImage> &image)
{
    m_customBackgroundImage = image;
    // Same order as for the dancing picture: the table first, then the new generation, then the
    // signal.
    m_pictures->set(kBackgroundImageName, image.value_or(QImage()));
    ++m_backgroundPictureGeneration;
    emit customBackgroundImageChanged();
}

void ThemeService::assignCustomBackgroundColor(const QColor &color)
{
    m_customBackgroundColor = color;
    emit customBackgroundColorChanged();
}

void ThemeService::assignCustomBackgroundBlur(double blur)
{
    m_customBackgroundBlur = blur;
    emit customBackgroundBlurChanged();
}

void ThemeService::assignAlbumCoverCornerRadius(double radius)
{
    m_albumCoverCornerRadius = radius;
    emit albumCoverCornerRadiusChanged();
}

void ThemeService::assignMiniPlayerPosition(const std::optional<QPointF> &position)
{
    m_miniPlayerPosition = position;
    emit miniPlayerPositionChanged();
}

void ThemeService::assignMiniPlayerPositionValue(const QVariant &position)
{
    // An empty or unconvertible value clears the position. This path, unlike
    // setMiniPlayerPosition, does not check for finite coordinates.
    if (position.canConvert<QPointF>() && !position.isNull())
        assignMiniPlayerPosition(position.toPointF());
    else
        assignMiniPlayerPosition(std::nullopt);
}

void ThemeService::assignSelectedCassetteStyle(CassetteStyle::Value style)
{
    m_selectedCassetteStyle = style;
    emit selectedCassetteStyleChanged();
    // The current placement depends on the selected style, so it is announced as changed too.
    emit currentCassetteConfigChanged();
}

void ThemeService::assignCassetteConfigs(const QMap<QString, CassetteConfig> &configs)
{
    m_cassetteConfigs = configs;
    emit cassetteConfigsChanged();
    // A new map can change the selected style's placement, so currentCassetteConfigChanged is
    // emitted alongside.
    emit currentCassetteConfigChanged();
}

void ThemeService::assignLyricsFontSize(double size)
{
    m_lyricsFontSize = size;
    emit lyricsFontSizeChanged();
}

void ThemeService::assignLyricsAlignment(LyricsAlignment::Value alignment)
{
    m_lyricsAlignment = alignment;
    emit lyricsAlignmentChanged();
}

void ThemeService::assignLyricsBlurEnabled(bool enabled)
{
    m_lyricsBlurEnabled = enabled;
    emit lyricsBlurEnabledChanged();
}
