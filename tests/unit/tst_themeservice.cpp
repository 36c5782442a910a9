/*
 * Unit tests for ThemeService, the store-backed appearance settings: accent presets, the dancing
 * figure's emoji or picture, lyric options, album cover radius, now-playing background settings
 * and the mini-player position. Each test uses an AppearanceFixture holding a home, a defaults
 * store, a ThemeManager and the service; restart() builds them again on the same home to check
 * what survives, and settle() is called after a restart before a stored picture is checked. Three
 * rules run through the tests: restoring never writes and falls back to defaults on values of the
 * wrong type or unknown raw names, named operations clamp, store and notify even when the value is
 * unchanged, and direct property assignment notifies but stores nothing.
 */
#include "platform/DefaultsStore.h"
#include "services/theme/AppearanceImage.h"
#include "services/theme/NamedColor.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ThemeService.h"
#include "support/AppearanceFixture.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Used to check that setters clamp non-finite input and that the mini-player position refuses it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A picture whose left, middle and right thirds differ, so a crop shows which part survived.
QImage stripedImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int third = size.width() / 3;
    painter.fillRect(0, 0, third, size.height(), Qt::red);
    painter.fillRect(third, 0, size.width() - 2 * third, size.height(), Qt::blue);
    // Green starts at width - third rather than 2 * third, so when the width is not divisible by
    // three the middle band absorbs the remainder and every column is painted.
    painter.fillRect(size.width() - third, 0, third, size.height(), Qt::green);
    return image;
}

} // namespace

class TestThemeService : public QObject
{
    Q_OBJECT

private slots:
    void emptyStoreGivesDefaultsAndWritesNothing();
    void restoresStoredValues_data();
    void restoresStoredValues();
    void restoresAccentByPresetName_data();
    void restoresAccentByPresetName();
    void miniPlayerPositionNeedsBothCoordinates_data();
    void miniPlayerPositionNeedsBothCoordinates();
    void restoresDancingPicture();

    void presetColourIsShownStoredAndRestored();
    void presetIndexOutsideTheListChangesNothing();
    void accentThatIsNoPresetIsNotRestored();
    void classicThemeUsesTheAccentColour();
    void presetsAndEmojiOptions();

    void settersClampStoreAndSurviveRestart_data();
    void settersClampStoreAndSurviveRestart();
    void choicesAreStoredAsRawValues();
    void everyOperationNotifiesEvenWhenEqual();
    void toggleSoundWaveRingTwice();
    void circleAndSquareCover();
    void dancingPictureAndEmoji();
    void clearingDancingPictureKeepsEmoji();
    void dancingPictureFromFile();
    void eachPictureAddressChangesOnlyWithItsSignal();
    void miniPlayerPositionIsStoredAndCleared();
    void miniPlayerPositionThatIsNotFiniteIsRefused();
    void directAssignmentIsShownButNotStored_data();
    void directAssignmentIsShownButNotStored();
};

// A fresh store yields every default, and reading them writes nothing, neither to the fixture's
// store nor to a new store opened on the same home.
void TestThemeService::emptyStoreGivesDefaultsAndWritesNothing()
{
    AppearanceFixture fixture;
    const ThemeService &service = fixture.service();
    QCOMPARE(service.accentColor(), NamedColor::pink());
    // The default accent is the first preset, hence index 0.
    QCOMPARE(service.accentColorName(), QStringLiteral("粉红"));
    QCOMPARE(service.currentColorIndex(), 0);
    QCOMPARE(service.showSoundWaveRing(), true);
    QCOMPARE(service.dancingEmoji(), QStringLiteral("\U0001F57A"));
    QVERIFY(!service.customDancingImage());
    QVERIFY(service.customDancingImageSource().isEmpty());
    QCOMPARE(service.useCustomImage(), false);
    QCOMPARE(service.lyricAnimationStyle(), LyricAnimationStyle::Bounce);
    QCOMPARE(service.albumCoverCornerRadius(), 12.0);
    QVERIFY(!service.miniPlayerPosition());
    QCOMPARE(service.selectedCassetteStyle(), CassetteStyle::Default);
    QVERIFY(service.cassetteConfigs().isEmpty());
    QCOMPARE(service.lyricsFontSize(), 18.0);
    QCOMPARE(service.lyricsAlignment(), LyricsAlignment::Center);
    QCOMPARE(service.lyricsBlurEnabled(), true);
    QVERIFY(fixture.defaults().keys().isEmpty());
    QVERIFY(fixture.home().openDefaults()->keys().isEmpty());
}

// Each row stores one raw key, restarts and reads a property; the key and property names can
// differ, as useCustomDancingImage restores into useCustomImage.
void TestThemeService::restoresStoredValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");

    QTest::addRow("ring off") << "showSoundWaveRing" << QVariant(false) << QByteArray("showSoundWaveRing") << QVariant(false);
    // A value of the wrong type falls back to the default instead of being converted; the text
    // "no" does not turn the ring off.
    QTest::addRow("ring of wrong type stays on") << "showSoundWaveRing" << QVariant(QStringLiteral("no"))
                                                 << QByteArray("showSoundWaveRing") << QVariant(true);
    QTest::addRow("emoji") << "dancingEmoji" << QVariant(QStringLiteral("🐷")) << QByteArray("dancingEmoji")
                           << QVariant(QStringLiteral("🐷"));
    // A stored emoji is kept even when it is not among emojiOptions.
    QTest::addRow("emoji not in the list is kept") << "dancingEmoji" << QVariant(QStringLiteral("🍉"))
                                                   << QByteArray("dancingEmoji") << QVariant(QStringLiteral("🍉"));
    QTest::addRow("emoji of wrong type") << "dancingEmoji" << QVariant(7) << QByteArray("dancingEmoji")
                                         << QVariant(QStringLiteral("🕺"));
    QTest::addRow("custom picture on without picture") << "useCustomDancingImage" << QVariant(true)
                                                       << QByteArray("useCustomImage") << QVariant(true);
    QTest::addRow("animation typewriter") << "lyricAnimationStyle" << QVariant(QStringLiteral("typewriter"))
                                          << QByteArray("lyricAnimationStyle") << QVariant(int(LyricAnimationStyle::Typewriter));
    // Only raw names are read; a display label falls back to the default Bounce.
    QTest::addRow("animation by its label") << "lyricAnimationStyle" << QVariant(QStringLiteral("下落"))
                                            << QByteArray("lyricAnimationStyle") << QVariant(int(LyricAnimationStyle::Bounce));
    // Restoring does not clamp: 80 is above the 0 to 50 range the setter enforces but is shown as
    // stored.
    QTest::addRow("radius above range used as stored") << "albumCoverCornerRadius" << QVariant(80.0)
                                                       << QByteArray("albumCoverCornerRadius") << QVariant(80.0);
    // An integer is accepted as a number (20 becomes 20.0), while the text "20" below is refused.
    QTest::addRow("radius stored as integer") << "albumCoverCornerRadius" << QVariant(20)
                                              << QByteArray("albumCoverCornerRadius") << QVariant(20.0);
    QTest::addRow("radius as text") << "albumCoverCornerRadius" << QVariant(QStringLiteral("20"))
                                    << QByteArray("albumCoverCornerRadius") << QVariant(12.0);
    // A stored NaN falls back to the default 12, unlike setAlbumCoverCornerRadius, which clamps
    // NaN to 50.
    QTest::addRow("radius not a number") << "albumCoverCornerRadius" << QVariant(kNaN)
                                         << QByteArray("albumCoverCornerRadius") << QVariant(12.0);
    QTest::addRow("cassette style3") << "selectedCassetteStyle" << QVariant(QStringLiteral("style3"))
                                     << QByteArray("selectedCassetteStyle") << QVariant(int(CassetteStyle::Style3));
    // Raw names are case-sensitive: "Style3" restores as Default.
    QTest::addRow("cassette capitalised") << "selectedCassetteStyle" << QVariant(QStringLiteral("Style3"))
                                          << QByteArray("selectedCassetteStyle") << QVariant(int(CassetteStyle::Default));
    QTest::addRow("font size above range used as stored") << "lyricsFontSize" << QVariant(40.0)
                                                          << QByteArray("lyricsFontSize") << QVariant(40.0);
    QTest::addRow("font size as bool") << "lyricsFontSize" << QVariant(true) << QByteArray("lyricsFontSize")
                                       << QVariant(18.0);
    QTest::addRow("alignment left") << "lyricsAlignment" << QVariant(QStringLiteral("left"))
                                    << QByteArray("lyricsAlignment") << QVariant(int(LyricsAlignment::Left));
    QTest::addRow("alignment right is unknown") << "lyricsAlignment" << QVariant(QStringLiteral("right"))
                                                << QByteArray("lyricsAlignment") << QVariant(int(LyricsAlignment::Center));
    QTest::addRow("blur off") << "lyricsBlurEnabled" << QVariant(false) << QByteArray("lyricsBlurEnabled")
                              << QVariant(false);
    QTest::addRow("blur as text stays on") << "lyricsBlurEnabled" << QVariant(QStringLiteral("false"))
                                           << QByteArray("lyricsBlurEnabled") << QVariant(true);
}

// Each row runs on a fresh fixture so only its own key is stored.
void TestThemeService::restoresStoredValues()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    AppearanceFixture fixture;
    fixture.defaults().setValue(key, stored);
    fixture.restart();

    const QVariant value = fixture.service().property(property.constData());
    // Enum properties come back as enum-typed variants, so they are compared as ints against the
    // int the row holds.
    if (expected.typeId() == QMetaType::Int)
        QCOMPARE(value.toInt(), expected.toInt());
    else
        QCOMPARE(value, expected);
    // Restoring never writes: what was stored is still there, untouched.
    QCOMPARE(fixture.home().openDefaults()->keys(), QStringList{key});
}

// The accent is stored by preset name; the index is the preset's position, so "系统", the last of
// the 11 presets, gives index 10 and the application accent colour.
void TestThemeService::restoresAccentByPresetName_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("index");

    QTest::addRow("system accent") << QVariant(QStringLiteral("系统")) << "系统" << NamedColor::applicationAccent() << 10;
    QTest::addRow("yellow") << QVariant(QStringLiteral("黄色")) << "黄色" << NamedColor::yellow() << 3;
    // An unknown name or a non-string value falls back to the first preset, pink at index 0.
    QTest::addRow("no preset of that name") << QVariant(QStringLiteral("荧光绿")) << "粉红" << NamedColor::pink() << 0;
    QTest::addRow("a number") << QVariant(3) << "粉红" << NamedColor::pink() << 0;
}

void TestThemeService::restoresAccentByPresetName()
{
    QFETCH(QVariant, stored);
    AppearanceFixture fixture;
    fixture.defaults().setValue(QStringLiteral("appAccentColorName"), stored);
    fixture.restart();
    QTEST(fixture.service().accentColorName(), "name");
    QTEST(fixture.service().accentColor(), "color");
    QTEST(fixture.service().currentColorIndex(), "index");
}

// A position is restored only when both coordinates are stored as numbers; integers are accepted,
// a missing or text coordinate gives no position, and property() then returns an invalid variant.
void TestThemeService::miniPlayerPositionNeedsBothCoordinates_data()
{
    QTest::addColumn<QVariant>("x");
    QTest::addColumn<QVariant>("y");
    QTest::addColumn<QVariant>("expected");

    QTest::addRow("both") << QVariant(120.5) << QVariant(-40.0) << QVariant(QPointF(120.5, -40));
    QTest::addRow("integers") << QVariant(3) << QVariant(4) << QVariant(QPointF(3, 4));
    QTest::addRow("only x") << QVariant(120.5) << QVariant() << QVariant();
    QTest::addRow("only y") << QVariant() << QVariant(10.0) << QVariant();
    QTest::addRow("y as text") << QVariant(1.0) << QVariant(QStringLiteral("2")) << QVariant();
}

void TestThemeService::miniPlayerPositionNeedsBothCoordinates()
{
    QFETCH(QVariant, x);
    QFETCH(QVariant, y);
    QFETCH(QVariant, expected);
    AppearanceFixture fixture;
    fixture.defaults().setValue(QStringLiteral("miniPlayerPositionX"), x);
    fixture.defaults().setValue(QStringLiteral("miniPlayerPositionY"), y);
    fixture.restart();
    QCOMPARE(fixture.service().property("miniPlayerPosition"), expected);
}

// A PNG stored on its own restores as a 50 by 50 picture with a source URL, yet useCustomImage
// stays false because the flag is a separate key.
void TestThemeService::restoresDancingPicture()
{
    AppearanceFixture fixture;
    fixture.defaults().setValue(QStringLiteral("customDancingImage"), *AppearanceImage::pngData(stripedImage({50, 50})));
    fixture.restart();
    fixture.settle();
    QVERIFY(fixture.service().customDancingImage());
    QCOMPARE(fixture.service().customDancingImage()->size(), QSize(50, 50));
    QVERIFY(!fixture.service().customDancingImageSource().isEmpty());
    QCOMPARE(fixture.service().useCustomImage(), false);

    // Undecodable data gives no picture, but a stored true flag is still restored as true; the
    // flag does not depend on the picture being readable.
    fixture.defaults().setValue(QStringLiteral("customDancingImage"), QByteArray("not a picture"));
    fixture.defaults().setValue(QStringLiteral("useCustomDancingImage"), true);
    fixture.restart();
    fixture.settle();
    QVERIFY(!fixture.service().customDancingImage());
    QCOMPARE(fixture.service().useCustomImage(), true);
}

// setPresetColor stores the preset's name, not its colour; after restart the name maps back to
// yellow and index 3.
void TestThemeService::presetColourIsShownStoredAndRestored()
{
    AppearanceFixture fixture;
    QSignalSpy colorSpy(&fixture.service(), &ThemeService::accentColorChanged);
    fixture.service().setPresetColor(3);
    QCOMPARE(colorSpy.count(), 1);
    QCOMPARE(fixture.service().accentColor(), NamedColor::yellow());
    QCOMPARE(fixture.service().accentColorName(), QStringLiteral("黄色"));
    QCOMPARE(fixture.defaults().stringValue(QStringLiteral("appAccentColorName")), QStringLiteral("黄色"));

    fixture.restart();
    QCOMPARE(fixture.service().accentColor(), NamedColor::yellow());
    QCOMPARE(fixture.service().currentColorIndex(), 3);
}

// The list holds 11 presets (indices 0 to 10), so 11 and -1 are ignored without a signal or a
// write.
void TestThemeService::presetIndexOutsideTheListChangesNothing()
{
    AppearanceFixture fixture;
    QSignalSpy colorSpy(&fixture.service(), &ThemeService::accentColorChanged);
    fixture.service().setPresetColor(11);
    fixture.service().setPresetColor(-1);
    QCOMPARE(colorSpy.count(), 0);
    QCOMPARE(fixture.service().accentColorName(), QStringLiteral("粉红"));
    QVERIFY(fixture.defaults().keys().isEmpty());
}

// setAccentColor stores whatever name it is given, but on restart a name with no matching preset
// falls back to pink, so a custom colour does not survive.
void TestThemeService::accentThatIsNoPresetIsNotRestored()
{
    AppearanceFixture fixture;
    const QColor chartreuse(0x7F, 0xFF, 0x00);
    fixture.service().setAccentColor(chartreuse, QStringLiteral("荧光绿"));
    QCOMPARE(fixture.service().accentColor(), chartreuse);
    QCOMPARE(fixture.defaults().stringValue(QStringLiteral("appAccentColorName")), QStringLiteral("荧光绿"));

    fixture.restart();
    QCOMPARE(fixture.service().accentColor(), NamedColor::pink());
    QCOMPARE(fixture.service().accentColorName(), QStringLiteral("粉红"));
}

// The service passes each accent change straight to the manager's Classic theme; preset 7 is blue
// and preset 4 green in list order.
void TestThemeService::classicThemeUsesTheAccentColour()
{
    AppearanceFixture fixture;
    QCOMPARE(fixture.manager().primaryColor(), NamedColor::pink());
    fixture.service().setPresetColor(7);
    QCOMPARE(fixture.manager().primaryColor(), NamedColor::blue());
    fixture.service().setPresetColor(4);
    QCOMPARE(fixture.manager().currentTheme().primaryColor, NamedColor::green());

    // A restored accent reaches the theme at start as well.
    fixture.restart();
    QCOMPARE(fixture.manager().primaryColor(), NamedColor::green());
}

// Preset names must appear in exactly this order, since stored indices and restored names rely on
// positions.
void TestThemeService::presetsAndEmojiOptions()
{
    QStringList names;
    for (const AccentPreset &preset : ThemeService::presetColors())
        names.append(preset.name);
    QCOMPARE(names, (QStringList{"粉红", "红色", "橙色", "黄色", "绿色", "薄荷", "青色", "蓝色", "靛蓝", "紫色", "系统"}));

    const QStringList emoji = ThemeService::emojiOptions();
    QCOMPARE(emoji.size(), 25);
    // Several entries end in a variation selector, so these are exact string comparisons of
    // specific positions.
    QCOMPARE(emoji.first(), QStringLiteral("\U0001F57A"));
    QCOMPARE(emoji.at(10), QStringLiteral("\U0001FA87"));
    QCOMPARE(emoji.at(18), QStringLiteral("\u2B50\uFE0F"));
    QCOMPARE(emoji.at(20), QStringLiteral("\u2764\uFE0F"));
    QCOMPARE(emoji.last(), QStringLiteral("\U0001F437"));
    // Building a set proves all 25 entries are distinct.
    QCOMPARE(QSet<QString>(emoji.begin(), emoji.end()).size(), 25);
}

void TestThemeService::settersClampStoreAndSurviveRestart_data()
{
    QTest::addColumn<QByteArray>("operation");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("argument");
    QTest::addColumn<double>("expected");

    // Adds one row per (argument, expected) pair, named after the call, for example
    // "setLyricsFontSize(10)".
    const auto add = [](const char *operation, const char *property, const char *key,
                        std::initializer_list<std::pair<double, double>> cases) {
        for (const auto &[argument, expected] : cases) {
            QTest::addRow("%s(%g)", operation, argument)
                << QByteArray(operation) << QByteArray(property) << QString::fromLatin1(key) << argument << expected;
        }
    };
    add("setAlbumCoverCornerRadius", "albumCoverCornerRadius", "albumCoverCornerRadius",
        {{-5, 0}, {80, 50}, {30, 30}, {50, 50}, {kNaN, 50}, {kInfinity, 50}, {-kInfinity, 0}});
    add("setLyricsFontSize", "lyricsFontSize", "lyricsFontSize",
        {{10, 14}, {40, 28}, {20, 20}, {14, 14}, {kNaN, 28}});
    // The stored key differs from the property name for opacity and blur, so both are listed per
    // row.
    add("setNowPlayingBackgroundOpacity", "nowPlayingBackgroundOpacity", "nowPlayingBackgroundOpacity_classic",
        {{1.4, 1}, {-0.2, 0}, {0.35, 0.35}, {kNaN, 1}});
    add("setCustomBackgroundBlur", "customBackgroundBlur", "customBackgroundBlur_classic",
        {{80, 50}, {-5, 0}, {12.5, 12.5}, {kNaN, 50}});
}

// Each row checks the shown value, the stored value and the value after restart, all equal to the
// clamped result.
void TestThemeService::settersClampStoreAndSurviveRestart()
{
    QFETCH(QByteArray, operation);
    QFETCH(QByteArray, property);
    QFETCH(QString, key);
    QFETCH(double, argument);
    QFETCH(double, expected);
    AppearanceFixture fixture;

    // invokeMethod looks the setter up by name, so it must be invokable through the meta-object;
    // if not, it returns false and the check fails.
    QVERIFY(QMetaObject::invokeMethod(&fixture.service(), operation.constData(), Q_ARG(double, argument)));
    QCOMPARE(fixture.service().property(property.constData()).toDouble(), expected);
    QCOMPARE(fixture.defaults().doubleValue(key), expected);

    fixture.restart();
    QCOMPARE(fixture.service().property(property.constData()).toDouble(), expected);
}

// Choices are stored as lowercase raw names and booleans as booleans, and restart reads each back.
void TestThemeService::choicesAreStoredAsRawValues()
{
    AppearanceFixture fixture;
    ThemeService &service = fixture.service();
    service.setLyricAnimationStyle(LyricAnimationStyle::Typewriter);
    service.setLyricsAlignment(LyricsAlignment::Left);
    service.setLyricsBlurEnabled(false);
    service.setCassetteStyle(CassetteStyle::Style4);
    service.setSoundWaveRing(false);
    QCOMPARE(fixture.defaults().stringValue(QStringLiteral("lyricAnimationStyle")), QStringLiteral("typewriter"));
    QCOMPARE(fixture.defaults().stringValue(QStringLiteral("lyricsAlignment")), QStringLiteral("left"));
    QCOMPARE(fixture.defaults().boolValue(QStringLiteral("lyricsBlurEnabled")), false);
    QCOMPARE(fixture.defaults().stringValue(QStringLiteral("selectedCassetteStyle")), QStringLiteral("style4"));
    QCOMPARE(fixture.defaults().boolValue(QStringLiteral("showSoundWaveRing")), false);
    // lyricsTextAlignment gives the Qt alignment flag as an int, here Qt::AlignLeft for Left.
    QCOMPARE(service.lyricsTextAlignment(), int(Qt::AlignLeft));

    fixture.restart();
    QCOMPARE(fixture.service().lyricAnimationStyle(), LyricAnimationStyle::Typewriter);
    QCOMPARE(fixture.service().lyricsAlignment(), LyricsAlignment::Left);
    QCOMPARE(fixture.service().lyricsBlurEnabled(), false);
    QCOMPARE(fixture.service().selectedCassetteStyle(), CassetteStyle::Style4);
    QCOMPARE(fixture.service().showSoundWaveRing(), false);
}

// Each setter is called with its default value and still emits once and writes once, giving 3
// writes for 3 calls.
void TestThemeService::everyOperationNotifiesEvenWhenEqual()
{
    AppearanceFixture fixture;
    ThemeService &service = fixture.service();
    QSignalSpy fontSpy(&service, &ThemeService::lyricsFontSizeChanged);
    QSignalSpy alignmentSpy(&service, &ThemeService::lyricsAlignmentChanged);
    QSignalSpy styleSpy(&service, &ThemeService::nowPlayingBackgroundStyleChanged);
    QSignalSpy writes(&fixture.defaults(), &DefaultsStore::valueChanged);

    service.setLyricsFontSize(18);
    service.setLyricsAlignment(LyricsAlignment::Center);
    service.setNowPlayingBackgroundStyle(NowPlayingBackgroundStyle::Blur);
    QCOMPARE(fontSpy.count(), 1);
    QCOMPARE(alignmentSpy.count(), 1);
    QCOMPARE(styleSpy.count(), 1);
    QCOMPARE(writes.count(), 3);
}

// Each toggle flips the shown value and writes it, so two toggles return to on after 2 writes.
void TestThemeService::toggleSoundWaveRingTwice()
{
    AppearanceFixture fixture;
    QSignalSpy writes(&fixture.defaults(), &DefaultsStore::valueChanged);
    fixture.service().toggleSoundWaveRing();
    QCOMPARE(fixture.service().showSoundWaveRing(), false);
    QCOMPARE(fixture.defaults().boolValue(QStringLiteral("showSoundWaveRing")), false);
    fixture.service().toggleSoundWaveRing();
    QCOMPARE(fixture.service().showSoundWaveRing(), true);
    QCOMPARE(fixture.defaults().boolValue(QStringLiteral("showSoundWaveRing")), true);
    QCOMPARE(writes.count(), 2);
}

// A circle cover is radius 50, the top of the radius range; a square one is 0.
void TestThemeService::circleAndSquareCover()
{
    AppearanceFixture fixture;
    fixture.service().setCircleAlbumCover();
    QCOMPARE(fixture.defaults().doubleValue(QStringLiteral("albumCoverCornerRadius")), 50.0);
    fixture.service().setSquareAlbumCover();
    QCOMPARE(fixture.service().albumCoverCornerRadius(), 0.0);
    QCOMPARE(fixture.defaults().doubleValue(QStringLiteral("albumCoverCornerRadius")), 0.0);
}

// A picture is filled into 50 by 50 and centre-cropped: 300 by 100 scales to 150 by 50, the middle
// 50 columns come from the blue band, so x 5 and 45 are both blue.
void TestThemeService::dancingPictureAndEmoji()
{
    AppearanceFixture fixture;
    ThemeService &service = fixture.service();
    service.setCustomDancingImage(stripedImage({300, 100}));
    QVERIFY(service.customDancingImage());
    QCOMPARE(service.customDancingImage()->size(), QSize(50, 50));
    // Filled and cropped: only the middle third of a 3:1 picture is left.
    QCOMPARE(service.customDancingImage()->pixelColor(5, 25), QColor(Qt::blue));
    QCOMPARE(service.customDancingImage()->pixelColor(45, 25), QColor(Qt::blue));
    QCOMPARE(service.useCustomImage(), true);
    const auto stored = fixture.defaults().dataValue(QStringLiteral("customDancingImage"));
    QVERIFY(stored);
    // The picture is stored as PNG data, checked by its signature bytes.
    QVERIFY(stored->startsWith("\x89PNG"));
    QCOMPARE(AppearanceImage::decode(*stored)->size(), QSize(50, 50));
    QCOMPARE(fixture.defaults().boolValue(QStringLiteral("useCustomDancingImage")), true);

    // Choosing an emoji only clears useCustomImage; the picture and its stored data remain so the
    // picker can return to it.
    service.setDancingEmoji(QStringLiteral("🦄"));
    QVERIFY(service.customDancingImage());
    QCOMPARE(service.useCustomImage(), false);
    QCOMPARE(fixture.defaults().dataValue(QStringLiteral("customDancingImage")), stored);
    QCOMPARE(fixture.defaults().boolValue(QStringLiteral("useCustomDancingImage")), false);
    QCOMPARE(fixture.defaults().stringValue(QStringLiteral("dancingEmoji")), QStringLiteral("🦄"));

    fixture.restart();
    fixture.settle();
    QCOMPARE(fixture.service().dancingEmoji(), QStringLiteral("🦄"));
    QVERIFY(fixture.service().customDancingImage());
    QCOMPARE(fixture.service().useCustomImage(), false);

    // The picker switches back to the kept picture.
    fixture.service().useStoredCustomDancingImage();
    QCOMPARE(fixture.service().useCustomImage(), true);
    QCOMPARE(fixture.defaults().boolValue(QStringLiteral("useCustomDancingImage")), true);
}

// Clearing removes the picture and its key and stores the flag as false, but leaves the chosen
// emoji untouched.
void TestThemeService::clearingDancingPictureKeepsEmoji()
{
    AppearanceFixture fixture;
    ThemeService &service = fixture.service();
    service.setDancingEmoji(QStringLiteral("🎧"));
    service.setCustomDancingImage(stripedImage({64, 64}));
    service.clearCustomDancingImage();
    QVERIFY(!service.customDancingImage());
    QCOMPARE(service.useCustomImage(), false);
    QCOMPARE(service.dancingEmoji(), QStringLiteral("🎧"));
    QVERIFY(!fixture.defaults().contains(QStringLiteral("customDancingImage")));
    QCOMPARE(fixture.defaults().boolValue(QStringLiteral("useCustomDancingImage")), false);
    QCOMPARE(fixture.defaults().stringValue(QStringLiteral("dancingEmoji")), QStringLiteral("🎧"));

    // An empty picture changes nothing and stores nothing.
    service.setCustomDancingImage(QImage());
    QVERIFY(!service.customDancingImage());
    QVERIFY(!fixture.defaults().contains(QStringLiteral("customDancingImage")));
}

// Files are loaded asynchronously, so results are awaited with QTRY_COMPARE and wait.
void TestThemeService::dancingPictureFromFile()
{
    AppearanceFixture fixture;
    const QString picture = fixture.home().filePath(QStringLiteral("figure.png"));
    QVERIFY(stripedImage({120, 40}).save(picture));
    const QString text = fixture.home().filePath(QStringLiteral("notes.png"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("just words");
    file.close();

    ThemeService &service = fixture.service();
    QSignalSpy refusedSpy(&service, &ThemeService::pictureRefused);
    // A text file named like a PNG and a missing file are each refused through pictureRefused with
    // a message, leaving no picture.
    service.setCustomDancingImageFile(QUrl::fromLocalFile(text));
    QTRY_COMPARE(refusedSpy.count(), 1);
    service.setCustomDancingImageFile(QUrl::fromLocalFile(fixture.home().filePath("missing.png")));
    QTRY_COMPARE(refusedSpy.count(), 2);
    QCOMPARE(refusedSpy.at(1).at(0).toString(), QStringLiteral("无法读取这张图片：文件已损坏或不是图片"));
    QVERIFY(!service.customDancingImage());

    QSignalSpy imageSpy(&service, &ThemeService::customDancingImageChanged);
    // A readable file is filled into 50 by 50 like a direct picture, turns the custom picture on,
    // and adds no further refusal.
    service.setCustomDancingImageFile(QUrl::fromLocalFile(picture));
    QVERIFY(imageSpy.wait());
    QCOMPARE(service.customDancingImage()->size(), QSize(50, 50));
    QVERIFY(service.useCustomImage());
    QCOMPARE(refusedSpy.count(), 2);
}

// Each picture has its own source URL and change signal; replacing one changes only its own URL
// and emits only its own signal.
void TestThemeService::eachPictureAddressChangesOnlyWithItsSignal()
{
    AppearanceFixture fixture;
    ThemeService &service = fixture.service();
    service.setCustomDancingImage(stripedImage({64, 64}));
    service.setCustomBackgroundImage(stripedImage({200, 100}));
    const QUrl dancing = service.customDancingImageSource();
    const QUrl background = service.customBackgroundImageSource();

    QSignalSpy dancingSpy(&service, &ThemeService::customDancingImageChanged);
    QSignalSpy backgroundSpy(&service, &ThemeService::customBackgroundImageChanged);
    service.setCustomBackgroundImage(stripedImage({100, 200}));
    QCOMPARE(backgroundSpy.count(), 1);
    QVERIFY(service.customBackgroundImageSource() != background);
    QCOMPARE(dancingSpy.count(), 0);
    QCOMPARE(service.customDancingImageSource(), dancing);

    service.setCustomDancingImage(stripedImage({32, 32}));
    QCOMPARE(dancingSpy.count(), 1);
    QVERIFY(service.customDancingImageSource() != dancing);
    QCOMPARE(backgroundSpy.count(), 1);
}

// Positions are stored in two keys without clamping, so -30.5 and 2000 survive restart; clearing
// removes both keys and the position stays absent after restart.
void TestThemeService::miniPlayerPositionIsStoredAndCleared()
{
    AppearanceFixture fixture;
    fixture.service().setMiniPlayerPosition(QPointF(-30.5, 2000));
    QCOMPARE(fixture.service().miniPlayerPosition(), QPointF(-30.5, 2000));
    fixture.restart();
    QCOMPARE(fixture.service().miniPlayerPosition(), QPointF(-30.5, 2000));

    fixture.service().clearMiniPlayerPosition();
    QVERIFY(!fixture.service().miniPlayerPosition());
    QVERIFY(!fixture.defaults().contains(QStringLiteral("miniPlayerPositionX")));
    QVERIFY(!fixture.defaults().contains(QStringLiteral("miniPlayerPositionY")));
    fixture.restart();
    QVERIFY(!fixture.service().miniPlayerPosition());
}

// A position with a NaN or infinite coordinate is refused, leaving the last finite position both
// shown and stored.
void TestThemeService::miniPlayerPositionThatIsNotFiniteIsRefused()
{
    AppearanceFixture fixture;
    fixture.service().setMiniPlayerPosition(QPointF(10, 20));
    fixture.service().setMiniPlayerPosition(QPointF(kNaN, 5));
    fixture.service().setMiniPlayerPosition(QPointF(5, kInfinity));
    QCOMPARE(fixture.service().miniPlayerPosition(), QPointF(10, 20));
    QCOMPARE(fixture.defaults().doubleValue(QStringLiteral("miniPlayerPositionX")), 10.0);
    QCOMPARE(fixture.defaults().doubleValue(QStringLiteral("miniPlayerPositionY")), 20.0);
}

// Each row gives a property, a value to assign, and the default that must return after restart
// because nothing was stored.
void TestThemeService::directAssignmentIsShownButNotStored_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("assigned");
    QTest::addColumn<QVariant>("afterRestart");

    QTest::addRow("accent colour") << QByteArray("accentColor") << QVariant(NamedColor::teal()) << QVariant(NamedColor::pink());
    QTest::addRow("accent name") << QByteArray("accentColorName") << QVariant(QStringLiteral("蓝色"))
                                 << QVariant(QStringLiteral("粉红"));
    QTest::addRow("ring") << QByteArray("showSoundWaveRing") << QVariant(false) << QVariant(true);
    QTest::addRow("emoji") << QByteArray("dancingEmoji") << QVariant(QStringLiteral("🐱")) << QVariant(QStringLiteral("🕺"));
    QTest::addRow("custom picture flag") << QByteArray("useCustomImage") << QVariant(true) << QVariant(false);
    QTest::addRow("animation") << QByteArray("lyricAnimationStyle") << QVariant(int(LyricAnimationStyle::Fade))
                               << QVariant(int(LyricAnimationStyle::Bounce));
    QTest::addRow("background style") << QByteArray("nowPlayingBackgroundStyle")
                                      << QVariant(int(NowPlayingBackgroundStyle::CustomColor))
                                      << QVariant(int(NowPlayingBackgroundStyle::Blur));
    // Direct assignment skips the clamping of the setters: opacity 1.5 is shown as assigned.
    QTest::addRow("opacity, not clamped") << QByteArray("nowPlayingBackgroundOpacity") << QVariant(1.5) << QVariant(0.7);
    QTest::addRow("background colour") << QByteArray("customBackgroundColor") << QVariant(NamedColor::mint())
                                       << QVariant(NamedColor::purple());
    QTest::addRow("blur") << QByteArray("customBackgroundBlur") << QVariant(5.0) << QVariant(30.0);
    QTest::addRow("cover radius") << QByteArray("albumCoverCornerRadius") << QVariant(44.0) << QVariant(12.0);
    QTest::addRow("mini-player position") << QByteArray("miniPlayerPosition") << QVariant(QPointF(8, 9)) << QVariant();
    QTest::addRow("cassette style") << QByteArray("selectedCassetteStyle") << QVariant(int(CassetteStyle::Style2))
                                    << QVariant(int(CassetteStyle::Default));
    QTest::addRow("font size, not clamped") << QByteArray("lyricsFontSize") << QVariant(40.0) << QVariant(18.0);
    QTest::addRow("alignment") << QByteArray("lyricsAlignment") << QVariant(int(LyricsAlignment::Left))
                               << QVariant(int(LyricsAlignment::Center));
    QTest::addRow("lyrics blur") << QByteArray("lyricsBlurEnabled") << QVariant(false) << QVariant(true);
}

// The property and its notify signal are looked up through the meta-object so one test body covers
// every row.
void TestThemeService::directAssignmentIsShownButNotStored()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, assigned);
    QFETCH(QVariant, afterRestart);
    AppearanceFixture fixture;
    ThemeService &service = fixture.service();
    const QMetaProperty meta = service.metaObject()->property(service.metaObject()->indexOfProperty(property));
    QVERIFY(meta.isWritable());
    QSignalSpy notified(&service, meta.notifySignal());
    QSignalSpy writes(&fixture.defaults(), &DefaultsStore::valueChanged);

    QVERIFY(service.setProperty(property, assigned));
    // Enum values are compared as ints, matching how the rows hold them.
    const auto asShown = [&](const QVariant &value) {
        return value.typeId() == QMetaType::Int ? QVariant(service.property(property).toInt()) : service.property(property);
    };
    QCOMPARE(asShown(assigned), assigned);
    QCOMPARE(notified.count(), 1);
    // Assigning the same value again notifies again.
    QVERIFY(service.setProperty(property, assigned));
    QCOMPARE(notified.count(), 2);
    QCOMPARE(writes.count(), 0);

    fixture.restart();
    ThemeService &restarted = fixture.service();
    const QVariant value = restarted.property(property);
    // Enum properties are converted to int before comparing with the row's default.
    QCOMPARE(afterRestart.typeId() == QMetaType::Int ? QVariant(value.toInt()) : value, afterRestart);
}

QTEST_GUILESS_MAIN(TestThemeService)
#include "tst_themeservice.moc"
