/*
 * Tests ThemeService's per-theme now-playing background settings (style, opacity, blur, colour and
 * custom picture), kept in DefaultsStore under keys that end with the theme's raw value, and the
 * picture helpers in AppearanceImage. Most tests use AppearanceFixture: defaults() can be filled
 * before restart() builds a new manager and service, and settle() follows a switch so the service
 * can catch up. The service follows ThemeManager's theme one event-loop turn later and then loads
 * that theme's stored values. Pictures are scaled down to fit 800 pixels, stored as JPEG at
 * quality 70 and decoded on the thread pool; decodes for a theme already left and superseded file
 * loads are dropped.
 */
#include "platform/DefaultsStore.h"
#include "services/theme/AppearanceImage.h"
#include "services/theme/NamedColor.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ThemeService.h"
#include "support/AppearanceFixture.h"
#include "support/TestHome.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// A picture with a dark frame and a light middle, so what survives a resize is visible.
QImage framedPicture(QSize size)
{
    // An opaque format, so every pixel has alpha 255.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 20, 120));
    QPainter painter(&image);
    // The light rectangle is half the size, inset by a quarter on each side: at 800x600 it spans
    // (200, 150) to (600, 450).
    painter.fillRect(QRect(QPoint(size.width() / 4, size.height() / 4), size / 2), QColor(250, 230, 40));
    return image;
}

QString key(const char *prefix, ThemeType::Value type)
{
    // Builds a per-theme key from the prefix and the theme's raw value, as the service does for
    // each setting.
    return QString::fromLatin1(prefix) + ThemeType::rawValue(type);
}

// What the image writer itself makes of the picture at a JPEG quality (0 to 100).
QByteArray jpegAtQuality(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The same writer and quality the expected bytes are compared with, so the comparison can be
    // exact.
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

} // namespace

class TestThemeBackground : public QObject
{
    Q_OBJECT

private slots:
    void defaultsPerTheme_data();
    void defaultsPerTheme();
    void storedStyleThatIsNoCaseGivesThemeDefault();
    void storedColours_data();
    void storedColours();
    void storedNumbersAreUsedUnclamped_data();
    void storedNumbersAreUsedUnclamped();

    void settingsLiveUnderTheCurrentThemeOnly();
    void switchIsFollowedOneTurnLater();
    void switchToFollowedThemeDoesNothing();
    void reloadOfAServiceThatIsGoneDoesNothing();
    void startInAStoredThemeLoadsItsValuesTwice();

    void backgroundPictureIsDownscaledAndStoredAsJpeg_data();
    void backgroundPictureIsDownscaledAndStoredAsJpeg();
    void clearingPictureTouchesOnlyTheCurrentTheme();
    void emptyPictureIsNeitherShownNorStored();
    void backgroundPictureFromFile_data();
    void backgroundPictureFromFile();
    void onlyTheLatestPickedPictureCounts();
    void storedPictureIsDecodedOnThePool();
    void storedPictureOfALeftThemeIsDropped();
    void colourIsStoredAsComponents();

    void resizeFillsAndCropsEvenly_data();
    void resizeFillsAndCropsEvenly();
};

void TestThemeBackground::defaultsPerTheme_data()
{
    // Enums are carried as int so the rows need no metatype for them.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("style");

    QTest::addRow("classic") << int(ThemeType::Classic) << int(NowPlayingBackgroundStyle::Blur);
    QTest::addRow("neumorphism") << int(ThemeType::Neumorphism) << int(NowPlayingBackgroundStyle::Solid);
    QTest::addRow("kawaiiPink") << int(ThemeType::KawaiiPink) << int(NowPlayingBackgroundStyle::Gradient);
}

void TestThemeBackground::defaultsPerTheme()
{
    QFETCH(int, type);
    QFETCH(int, style);
    AppearanceFixture fixture;
    // The selected theme is written before the restart so the new service starts in it.
    fixture.defaults().setValue(QStringLiteral("selectedTheme"), ThemeType::rawValue(ThemeType::Value(type)));
    fixture.restart();
    fixture.settle();
    const ThemeService &service = fixture.service();
    QCOMPARE(int(service.currentThemeType()), type);
    QCOMPARE(int(service.nowPlayingBackgroundStyle()), style);
    QCOMPARE(int(ThemeService::defaultBackgroundStyle(ThemeType::Value(type))), style);
    // Without stored values each theme shows opacity 0.7, no picture, purple and blur 30.
    QCOMPARE(service.nowPlayingBackgroundOpacity(), 0.7);
    QVERIFY(!service.customBackgroundImage());
    QVERIFY(service.customBackgroundImageSource().isEmpty());
    QCOMPARE(service.customBackgroundColor(), NamedColor::purple());
    QCOMPARE(service.customBackgroundBlur(), 30.0);
    // Reading the defaults writes nothing back: the store still holds only the selected theme.
    QCOMPARE(fixture.defaults().keys(), QStringList{QStringLiteral("selectedTheme")});
}

void TestThemeBackground::storedStyleThatIsNoCaseGivesThemeDefault()
{
    AppearanceFixture fixture;
    fixture.defaults().setValue(QStringLiteral("selectedTheme"), QStringLiteral("neumorphism"));
    // "Gradient" with a capital letter is no style's raw value, so Neumorphism falls back to its
    // default Solid; the Classic entry "customColor" is valid and shows after the switch.
    fixture.defaults().setValue(key("nowPlayingBackgroundStyle_", ThemeType::Neumorphism), QStringLiteral("Gradient"));
    fixture.defaults().setValue(key("nowPlayingBackgroundStyle_", ThemeType::Classic), QStringLiteral("customColor"));
    fixture.restart();
    QCOMPARE(fixture.service().nowPlayingBackgroundStyle(), NowPlayingBackgroundStyle::Solid);

    fixture.manager().switchTo(ThemeType::Classic);
    fixture.settle();
    QCOMPARE(fixture.service().nowPlayingBackgroundStyle(), NowPlayingBackgroundStyle::CustomColor);
}

void TestThemeBackground::storedColours_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QColor>("expected");

    QTest::addRow("three numbers") << QVariant(QVariantList{0.2, 0.4, 0.6}) << QColor::fromRgbF(0.2f, 0.4f, 0.6f);
    // A fourth component is read but dropped: the colour comes back opaque.
    QTest::addRow("four numbers: alpha ignored") << QVariant(QVariantList{1.0, 0.0, 0.5, 0.1})
                                                 << QColor::fromRgbF(1.0f, 0.0f, 0.5f);
    // Integers count as numbers too.
    QTest::addRow("whole numbers") << QVariant(QVariantList{0, 1, 0}) << QColor::fromRgbF(0.0f, 1.0f, 0.0f);
    // Fewer than three numbers, any non-number element, a value that is not a list or an empty
    // list each give the purple default.
    QTest::addRow("two numbers") << QVariant(QVariantList{0.2, 0.4}) << NamedColor::purple();
    QTest::addRow("a string among them") << QVariant(QVariantList{0.2, QStringLiteral("0.4"), 0.6}) << NamedColor::purple();
    QTest::addRow("not an array") << QVariant(QStringLiteral("#ff0000")) << NamedColor::purple();
    QTest::addRow("empty array") << QVariant(QVariantList{}) << NamedColor::purple();
}

void TestThemeBackground::storedColours()
{
    QFETCH(QVariant, stored);
    AppearanceFixture fixture;
    fixture.defaults().setValue(key("customBackgroundColor_", ThemeType::Classic), stored);
    fixture.restart();
    QTEST(fixture.service().customBackgroundColor(), "expected");
}

void TestThemeBackground::storedNumbersAreUsedUnclamped_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("opacity"); // invalid: nothing stored
    QTest::addColumn<QVariant>("blur");
    QTest::addColumn<double>("expectedOpacity");
    QTest::addColumn<double>("expectedBlur");

    // Stored numbers are used as they are: opacity 1.5 and blur 80 are not clamped into range.
    QTest::addRow("kawaiiPink above range") << int(ThemeType::KawaiiPink) << QVariant(1.5) << QVariant(80.0) << 1.5 << 80.0;
    QTest::addRow("classic below range") << int(ThemeType::Classic) << QVariant(-0.5) << QVariant(-3.0) << -0.5 << -3.0;
    QTest::addRow("neumorphism whole numbers") << int(ThemeType::Neumorphism) << QVariant(1) << QVariant(12) << 1.0 << 12.0;
    QTest::addRow("neumorphism zero") << int(ThemeType::Neumorphism) << QVariant(0.0) << QVariant(0.0) << 0.0 << 0.0;
    // Text is not converted to a number, so the defaults 0.7 and 30 apply.
    QTest::addRow("text gives the defaults") << int(ThemeType::KawaiiPink) << QVariant(QStringLiteral("0.3"))
                                             << QVariant(QStringLiteral("10")) << 0.7 << 30.0;
    QTest::addRow("nothing stored") << int(ThemeType::Classic) << QVariant() << QVariant() << 0.7 << 30.0;
}

void TestThemeBackground::storedNumbersAreUsedUnclamped()
{
    QFETCH(int, type);
    QFETCH(QVariant, opacity);
    QFETCH(QVariant, blur);
    const auto theme = ThemeType::Value(type);
    AppearanceFixture fixture;
    fixture.defaults().setValue(QStringLiteral("selectedTheme"), ThemeType::rawValue(theme));
    fixture.defaults().setValue(key("nowPlayingBackgroundOpacity_", theme), opacity);
    fixture.defaults().setValue(key("customBackgroundBlur_", theme), blur);
    // Another theme's entries never leak into this one.
    const ThemeType::Value other = theme == ThemeType::Classic ? ThemeType::KawaiiPink : ThemeType::Classic;
    fixture.defaults().setValue(key("nowPlayingBackgroundOpacity_", other), 0.11);
    fixture.defaults().setValue(key("customBackgroundBlur_", other), 11.0);
    fixture.restart();
    fixture.settle();
    QTEST(fixture.service().nowPlayingBackgroundOpacity(), "expectedOpacity");
    QTEST(fixture.service().customBackgroundBlur(), "expectedBlur");
}

void TestThemeBackground::settingsLiveUnderTheCurrentThemeOnly()
{
    AppearanceFixture fixture;
    ThemeService &service = fixture.service();
    // Each setter writes at once under the current theme, which is Classic in a fresh fixture.
    service.setNowPlayingBackgroundStyle(NowPlayingBackgroundStyle::CustomImage);
    service.setNowPlayingBackgroundOpacity(0.4);
    service.setCustomBackgroundBlur(12);
    service.setCustomBackgroundColor(NamedColor::teal());
    // The style is stored by its raw value text.
    QCOMPARE(fixture.defaults().stringValue(key("nowPlayingBackgroundStyle_", ThemeType::Classic)),
             QStringLiteral("customImage"));
    QCOMPARE(fixture.defaults().doubleValue(key("nowPlayingBackgroundOpacity_", ThemeType::Classic)), 0.4);
    QCOMPARE(fixture.defaults().doubleValue(key("customBackgroundBlur_", ThemeType::Classic)), 12.0);

    fixture.manager().switchTo(ThemeType::Neumorphism);
    fixture.settle();
    // Neumorphism has nothing stored, so it shows its own default style Solid and the shared
    // defaults.
    QCOMPARE(service.nowPlayingBackgroundStyle(), NowPlayingBackgroundStyle::Solid);
    QCOMPARE(service.nowPlayingBackgroundOpacity(), 0.7);
    QCOMPARE(service.customBackgroundBlur(), 30.0);
    QCOMPARE(service.customBackgroundColor(), NamedColor::purple());
    service.setNowPlayingBackgroundStyle(NowPlayingBackgroundStyle::Clear);
    QCOMPARE(fixture.defaults().stringValue(key("nowPlayingBackgroundStyle_", ThemeType::Neumorphism)),
             QStringLiteral("clear"));

    fixture.manager().switchTo(ThemeType::Classic);
    fixture.settle();
    // Switching back reloads Classic's stored values unchanged.
    QCOMPARE(service.nowPlayingBackgroundStyle(), NowPlayingBackgroundStyle::CustomImage);
    QCOMPARE(service.nowPlayingBackgroundOpacity(), 0.4);
    QCOMPARE(service.customBackgroundBlur(), 12.0);
    QCOMPARE(service.customBackgroundColor(), NamedColor::teal());

    // Each theme's values survive a restart in whichever theme the program starts.
    fixture.restart();
    // After the restart the service starts in the theme last switched to, Classic here, with its
    // stored style.
    QCOMPARE(fixture.service().nowPlayingBackgroundStyle(), NowPlayingBackgroundStyle::CustomImage);
    fixture.manager().switchTo(ThemeType::Neumorphism);
    fixture.settle();
    QCOMPARE(fixture.service().nowPlayingBackgroundStyle(), NowPlayingBackgroundStyle::Clear);
}

void TestThemeBackground::switchIsFollowedOneTurnLater()
{
    AppearanceFixture fixture;
    fixture.defaults().setValue(key("nowPlayingBackgroundOpacity_", ThemeType::KawaiiPink), 0.25);
    QSignalSpy opacitySpy(&fixture.service(), &ThemeService::nowPlayingBackgroundOpacityChanged);

    // The manager switches directly here; the service still follows one turn later.
    fixture.manager().setCurrentThemeType(ThemeType::KawaiiPink);
    // Right after the manager changes theme, the service still reports Classic and the old values,
    // and no signal has been sent.
    QCOMPARE(fixture.service().currentThemeType(), ThemeType::Classic);
    QCOMPARE(fixture.service().nowPlayingBackgroundOpacity(), 0.7);
    QCOMPARE(opacitySpy.count(), 0);

    // One turn of the event loop lets the service follow: KawaiiPink, its stored opacity 0.25, its
    // default style Gradient, and one opacity signal.
    QCoreApplication::processEvents();
    QCOMPARE(fixture.service().currentThemeType(), ThemeType::KawaiiPink);
    QCOMPARE(fixture.service().nowPlayingBackgroundOpacity(), 0.25);
    QCOMPARE(fixture.service().nowPlayingBackgroundStyle(), NowPlayingBackgroundStyle::Gradient);
    QCOMPARE(opacitySpy.count(), 1);
}

void TestThemeBackground::switchToFollowedThemeDoesNothing()
{
    AppearanceFixture fixture;
    QSignalSpy styleSpy(&fixture.service(), &ThemeService::nowPlayingBackgroundStyleChanged);
    // Setting the theme the service already follows triggers no reload and no style signal.
    fixture.manager().setCurrentThemeType(ThemeType::Classic);
    fixture.settle();
    QCOMPARE(styleSpy.count(), 0);
}

void TestThemeBackground::reloadOfAServiceThatIsGoneDoesNothing()
{
    TestHome home;
    auto defaults = home.openDefaults();
    SystemAppearance appearance(SystemAppearance::ColorScheme::Light);
    ThemeManager manager(*defaults, appearance);
    auto service = std::make_unique<ThemeService>(*defaults, manager);
    manager.setCurrentThemeType(ThemeType::KawaiiPink);
    // The service is destroyed while its queued follow-up of the switch is still pending.
    service.reset();
    // The pending reload must run without touching the destroyed service, and the manager keeps
    // its theme.
    AppearanceFixture::settle();
    QCOMPARE(manager.currentThemeType(), ThemeType::KawaiiPink);
}

void TestThemeBackground::startInAStoredThemeLoadsItsValuesTwice()
{
    AppearanceFixture fixture;
    fixture.defaults().setValue(QStringLiteral("selectedTheme"), QStringLiteral("kawaiiPink"));
    fixture.defaults().setValue(key("customBackgroundBlur_", ThemeType::KawaiiPink), 7.0);
    fixture.restart();
    QCOMPARE(fixture.service().currentThemeType(), ThemeType::KawaiiPink);
    // The constructor already loads the stored theme's values, so the blur is 7 before any event
    // runs.
    QCOMPARE(fixture.service().customBackgroundBlur(), 7.0);

    QSignalSpy blurSpy(&fixture.service(), &ThemeService::customBackgroundBlurChanged);
    fixture.settle();
    // The queued follow-up loads the same theme again and sends one blur signal, although the
    // value stays 7.
    QCOMPARE(blurSpy.count(), 1);
    QCOMPARE(fixture.service().customBackgroundBlur(), 7.0);
    QCOMPARE(fixture.service().currentThemeType(), ThemeType::KawaiiPink);
}

void TestThemeBackground::backgroundPictureIsDownscaledAndStoredAsJpeg_data()
{
    QTest::addColumn<QSize>("original");
    QTest::addColumn<QSize>("kept");

    // The picture is scaled to fit within 800x800 keeping its proportions, and never enlarged:
    // 4000x3000 gives 800x600 and 1200x2400 gives 400x800.
    QTest::addRow("4000x3000 landscape") << QSize(4000, 3000) << QSize(800, 600);
    QTest::addRow("1000x1000 square") << QSize(1000, 1000) << QSize(800, 800);
    QTest::addRow("1200x2400 portrait") << QSize(1200, 2400) << QSize(400, 800);
    QTest::addRow("400x300 is never enlarged") << QSize(400, 300) << QSize(400, 300);
    // 3001x7 scaled to width 800 gives a height of 7 × 800 / 3001 ≈ 1.87, which rounds to 2.
    QTest::addRow("3001x7 thin strip") << QSize(3001, 7) << QSize(800, 2);
}

void TestThemeBackground::backgroundPictureIsDownscaledAndStoredAsJpeg()
{
    QFETCH(QSize, original);
    QFETCH(QSize, kept);
    AppearanceFixture fixture;
    QSignalSpy imageSpy(&fixture.service(), &ThemeService::customBackgroundImageChanged);
    fixture.service().setCustomBackgroundImage(framedPicture(original));
    QCOMPARE(imageSpy.count(), 1);
    QCOMPARE(fixture.service().customBackgroundImage()->size(), kept);
    // The service shows the picture through the appearance image provider, not through a file.
    QVERIFY(fixture.service().customBackgroundImageSource().toString().startsWith("image://appearance/"));

    const auto stored = fixture.defaults().dataValue(key("customBackgroundImage_", ThemeType::Classic));
    QVERIFY(stored);
    // JPEG data begins with the bytes FF D8 FF.
    QVERIFY(stored->startsWith("\xFF\xD8\xFF")); // JPEG
    // Encoded at quality 70: a lower quality would blur the wallpaper, a higher one bloat the store.
    QCOMPARE(*stored, jpegAtQuality(*fixture.service().customBackgroundImage(), 70));
    const auto decoded = AppearanceImage::decode(*stored);
    QCOMPARE(decoded->size(), kept);
    // Still the same picture: dark frame, light middle (JPEG is lossy, so compare loosely).
    if (kept.height() > 20) {
        QVERIFY(decoded->pixelColor(kept.width() / 2, kept.height() / 2).lightness() > 120);
        QVERIFY(decoded->pixelColor(2, 2).lightness() < 100);
    }

    // After a restart the stored JPEG is decoded again at the kept size.
    fixture.restart();
    fixture.settle();
    QCOMPARE(fixture.service().customBackgroundImage()->size(), kept);
}

void TestThemeBackground::clearingPictureTouchesOnlyTheCurrentTheme()
{
    AppearanceFixture fixture;
    // Classic gets a 640x480 picture, then KawaiiPink, which has none stored, shows none after the
    // switch.
    fixture.service().setCustomBackgroundImage(framedPicture({640, 480}));
    fixture.manager().switchTo(ThemeType::KawaiiPink);
    fixture.settle();
    QVERIFY(!fixture.service().customBackgroundImage());
    fixture.service().setCustomBackgroundImage(framedPicture({300, 300}));
    fixture.service().setNowPlayingBackgroundStyle(NowPlayingBackgroundStyle::CustomImage);

    // Clearing removes the current theme's picture and stored key only; the style stays
    // CustomImage and Classic's stored picture is untouched.
    fixture.service().clearCustomBackgroundImage();
    QVERIFY(!fixture.service().customBackgroundImage());
    QVERIFY(fixture.service().customBackgroundImageSource().isEmpty());
    QCOMPARE(fixture.service().nowPlayingBackgroundStyle(), NowPlayingBackgroundStyle::CustomImage);
    QVERIFY(!fixture.defaults().contains(key("customBackgroundImage_", ThemeType::KawaiiPink)));
    QVERIFY(fixture.defaults().contains(key("customBackgroundImage_", ThemeType::Classic)));

    fixture.manager().switchTo(ThemeType::Classic);
    fixture.settle();
    // Back in Classic its own 640x480 picture is decoded and shown again.
    QCOMPARE(fixture.service().customBackgroundImage()->size(), QSize(640, 480));
}

void TestThemeBackground::emptyPictureIsNeitherShownNorStored()
{
    AppearanceFixture fixture;
    QSignalSpy imageSpy(&fixture.service(), &ThemeService::customBackgroundImageChanged);
    // A null image and one with zero width are both ignored: no signal and nothing written to the
    // store.
    fixture.service().setCustomBackgroundImage(QImage());
    fixture.service().setCustomBackgroundImage(QImage(0, 10, QImage::Format_RGB32));
    QCOMPARE(imageSpy.count(), 0);
    QVERIFY(fixture.defaults().keys().isEmpty());
}

void TestThemeBackground::backgroundPictureFromFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QSize>("kept");
    QTest::addColumn<QString>("error");

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // A 1600x900 picture saved as JPEG at quality 90; fitting 800 pixels gives 800x450.
    QVERIFY(framedPicture({1600, 900}).save(&buffer, "JPEG", 90));
    const QString unreadable = QStringLiteral("无法读取这张图片：文件已损坏或不是图片");
    QTest::addRow("large JPEG is shrunk") << jpeg << QSize(800, 450) << QString();
    // The explicit length keeps these 14 bytes: a JPEG start followed by text, so decoding fails.
    QTest::addRow("truncated JPEG") << QByteArray("\xFF\xD8\xFF\xE0 truncated", 14) << QSize() << unreadable;
    QTest::addRow("text") << QByteArray("just words") << QSize() << unreadable;
    QTest::addRow("empty file") << QByteArray() << QSize() << unreadable;
    // A header that claims 30,000 × 30,000 pixels: refused before anything is decoded.
    QTest::addRow("huge picture") << QByteArray("P6\n30000 30000\n255\n") + QByteArray(64, '\x7f') << QSize()
                                  << QStringLiteral("这张图片太大，无法使用");
}

void TestThemeBackground::backgroundPictureFromFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(QSize, kept);
    QFETCH(QString, error);

    AppearanceFixture fixture;
    ThemeService &service = fixture.service();
    // A picture is shown first so a refused file can be seen to leave it in place.
    service.setCustomBackgroundImage(framedPicture({300, 200}));
    const QString path = fixture.home().filePath(QStringLiteral("picked"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();

    QSignalSpy imageSpy(&service, &ThemeService::customBackgroundImageChanged);
    QSignalSpy refusedSpy(&service, &ThemeService::pictureRefused);
    QSignalSpy loadingSpy(&service, &ThemeService::isLoadingPictureChanged);
    // The loading flag rises at once and falls when the pool's work ends, which is two change
    // signals.
    service.setCustomBackgroundImageFile(QUrl::fromLocalFile(path));
    // The file is read on the pool: the call returns at once and the window goes on.
    QVERIFY(service.isLoadingPicture());
    QCOMPARE(imageSpy.count(), 0);
    // QTRY_VERIFY runs the event loop until the load ends or its timeout passes.
    QTRY_VERIFY(!service.isLoadingPicture());
    QCOMPARE(loadingSpy.count(), 2);

    if (error.isEmpty()) {
        QCOMPARE(imageSpy.count(), 1);
        QCOMPARE(refusedSpy.count(), 0);
        QCOMPARE(service.customBackgroundImage()->size(), kept);
    } else {
        QCOMPARE(imageSpy.count(), 0);
        QCOMPARE(refusedSpy.count(), 1);
        // The refusal signal's first argument carries the message shown to the user.
        QCOMPARE(refusedSpy.at(0).at(0).toString(), error);
        // A refused file leaves the earlier 300x200 picture shown.
        QCOMPARE(service.customBackgroundImage()->size(), QSize(300, 200));
    }
}

void TestThemeBackground::storedPictureIsDecodedOnThePool()
{
    TestHome home;
    std::unique_ptr<DefaultsStore> defaults = home.openDefaults();
    // Pictures are stored before the service exists, so the constructor finds them.
    defaults->setValue(key("customBackgroundImage_", ThemeType::Classic), jpegAtQuality(framedPicture({800, 600}), 70));
    // The dancing picture is stored as PNG data.
    defaults->setValue(QStringLiteral("customDancingImage"), *AppearanceImage::pngData(framedPicture({50, 50})));
    SystemAppearance appearance(SystemAppearance::ColorScheme::Light);
    ThemeManager manager(*defaults, appearance);

    // The service is ready before its pictures are: the start does not wait for their decoding.
    ThemeService service(*defaults, manager);
    QVERIFY(!service.customBackgroundImage());
    QVERIFY(!service.customDancingImage());

    QSignalSpy backgroundSpy(&service, &ThemeService::customBackgroundImageChanged);
    QSignalSpy dancingSpy(&service, &ThemeService::customDancingImageChanged);
    // wait runs the event loop until the decoded background arrives or its timeout passes.
    QVERIFY(backgroundSpy.wait());
    QCOMPARE(service.customBackgroundImage()->size(), QSize(800, 600));
    // The dancing picture may have arrived during the first wait, so the count is checked before
    // waiting again.
    QVERIFY(dancingSpy.count() > 0 || dancingSpy.wait());
    QCOMPARE(service.customDancingImage()->size(), QSize(50, 50));
}

void TestThemeBackground::storedPictureOfALeftThemeIsDropped()
{
    AppearanceFixture fixture;
    // Neumorphism and KawaiiPink have stored pictures; Classic, the starting theme, has none.
    fixture.defaults().setValue(key("customBackgroundImage_", ThemeType::Neumorphism),
                                jpegAtQuality(framedPicture({640, 480}), 70));
    fixture.defaults().setValue(key("customBackgroundImage_", ThemeType::KawaiiPink),
                                jpegAtQuality(framedPicture({320, 240}), 70));

    // Through a theme with a picture to one without: the first theme's picture, decoded after the
    // second switch, is not shown.
    fixture.manager().setCurrentThemeType(ThemeType::Neumorphism);
    // One turn lets the service follow Neumorphism and start decoding its picture on the pool.
    QCoreApplication::processEvents();
    fixture.manager().setCurrentThemeType(ThemeType::Classic);
    fixture.settle();
    QCOMPARE(fixture.service().currentThemeType(), ThemeType::Classic);
    // The Neumorphism decode finished after the switch to Classic and was dropped.
    QVERIFY(!fixture.service().customBackgroundImage());

    // And to another theme with a picture: its own arrives.
    fixture.manager().setCurrentThemeType(ThemeType::Neumorphism);
    QCoreApplication::processEvents();
    fixture.manager().setCurrentThemeType(ThemeType::KawaiiPink);
    fixture.settle();
    // Neumorphism's picture is dropped here too; only KawaiiPink's 320x240 picture is shown.
    QCOMPARE(fixture.service().customBackgroundImage()->size(), QSize(320, 240));
}

void TestThemeBackground::onlyTheLatestPickedPictureCounts()
{
    AppearanceFixture fixture;
    ThemeService &service = fixture.service();
    const QString first = fixture.home().filePath(QStringLiteral("first.png"));
    const QString second = fixture.home().filePath(QStringLiteral("second.png"));
    QVERIFY(framedPicture({640, 480}).save(first));
    QVERIFY(framedPicture({320, 240}).save(second));

    QSignalSpy imageSpy(&service, &ThemeService::customBackgroundImageChanged);
    service.setCustomBackgroundImageFile(QUrl::fromLocalFile(first));
    // The second pick replaces the first while it is still loading: one image signal, and only the
    // 320x240 picture is shown.
    service.setCustomBackgroundImageFile(QUrl::fromLocalFile(second));
    QTRY_VERIFY(!service.isLoadingPicture());
    QCOMPARE(imageSpy.count(), 1);
    QCOMPARE(service.customBackgroundImage()->size(), QSize(320, 240));

    // A clear while a file is read wins.
    service.setCustomBackgroundImageFile(QUrl::fromLocalFile(first));
    // The clear comes while the file is still being read; the finished load is discarded and
    // nothing is stored.
    service.clearCustomBackgroundImage();
    QTRY_VERIFY(!service.isLoadingPicture());
    QVERIFY(!service.customBackgroundImage());
    QVERIFY(!fixture.defaults().contains(key("customBackgroundImage_", ThemeType::Classic)));
}

void TestThemeBackground::colourIsStoredAsComponents()
{
    AppearanceFixture fixture;
    // Alpha 0.3 is not stored: only three components are written.
    const QColor color = QColor::fromRgbF(0.25f, 0.5f, 1.0f, 0.3f);
    fixture.service().setCustomBackgroundColor(color);
    QCOMPARE(fixture.service().customBackgroundColor(), color);
    const auto stored = fixture.defaults().arrayValue(key("customBackgroundColor_", ThemeType::Classic));
    QVERIFY(stored);
    QCOMPARE(stored->size(), 3);
    // Colours keep 16 bits per component.
    QVERIFY(qAbs(stored->at(0).toDouble() - 0.25) < 1e-4);
    QVERIFY(qAbs(stored->at(1).toDouble() - 0.5) < 1e-4);
    // 1.0 is stored exactly, while 0.25 and 0.5 are compared within 1e-4.
    QCOMPARE(stored->at(2).toDouble(), 1.0);

    // A colour without components is shown, but the stored one stays.
    fixture.service().setCustomBackgroundColor(QColor());
    // The invalid colour is shown as given, while the stored components are left as they were.
    QVERIFY(!fixture.service().customBackgroundColor().isValid());
    QCOMPARE(fixture.defaults().arrayValue(key("customBackgroundColor_", ThemeType::Classic)), stored);

    fixture.restart();
    // The restart reads the stored components back, opaque because alpha was not kept.
    QCOMPARE(fixture.service().customBackgroundColor(), QColor::fromRgbF(0.25f, 0.5f, 1.0f));
}

void TestThemeBackground::resizeFillsAndCropsEvenly_data()
{
    QTest::addColumn<QSize>("original");
    QTest::addColumn<QSize>("target");

    // 100x50 must cover 50x50, so 25 pixels are cut from each side and the red and blue boundary
    // stays at x = 25.
    QTest::addRow("100x50 into 50x50 keeps the middle") << QSize(100, 50) << QSize(50, 50);
    // A tall picture is cropped top and bottom evenly instead, leaving the boundary at the
    // vertical middle.
    QTest::addRow("20x40 into 50x50 keeps the middle") << QSize(20, 40) << QSize(50, 50);
    QTest::addRow("square into square") << QSize(400, 400) << QSize(50, 50);
}

void TestThemeBackground::resizeFillsAndCropsEvenly()
{
    QFETCH(QSize, original);
    QFETCH(QSize, target);
    // Left/top half red, right/bottom half blue along the longer side.
    QImage image(original, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    // The split runs along the longer side; a square picture takes the wide branch.
    if (original.width() >= original.height())
        painter.fillRect(original.width() / 2, 0, original.width() / 2, original.height(), Qt::blue);
    else
        painter.fillRect(0, original.height() / 2, original.width(), original.height() / 2, Qt::blue);
    painter.end();

    const auto resized = AppearanceImage::resizeImage(image, target);
    QVERIFY(resized);
    QCOMPARE(resized->size(), target);
    // Covered completely: no transparent corner left.
    QCOMPARE(resized->pixelColor(0, 0).alpha(), 255);
    QCOMPARE(resized->pixelColor(target.width() - 1, target.height() - 1).alpha(), 255);
    // Cropped evenly: the boundary between the halves stays in the middle.
    const bool wide = original.width() >= original.height();
    // Samples 3 pixels either side of the centre along the split direction, one in each half.
    const QPoint before = wide ? QPoint(target.width() / 2 - 3, target.height() / 2) : QPoint(target.width() / 2, target.height() / 2 - 3);
    const QPoint after = wide ? QPoint(target.width() / 2 + 3, target.height() / 2) : QPoint(target.width() / 2, target.height() / 2 + 3);
    QCOMPARE(resized->pixelColor(before), QColor(Qt::red));
    QCOMPARE(resized->pixelColor(after), QColor(Qt::blue));
    // A null picture or a target with zero width gives no result.
    QVERIFY(!AppearanceImage::resizeImage(QImage(), target));
    QVERIFY(!AppearanceImage::resizeImage(image, QSize(0, 50)));
}

// Runs with a core application and no window system.
QTEST_GUILESS_MAIN(TestThemeBackground)
#include "tst_themebackground.moc"
