/*
 * Checks the appearance view models and services: the now-playing settings' static formatters and
 * step helpers, texts and visibility flags that follow ThemeService, preset colour matching, the
 * dancing figure's motion, the display-mode setting, the system accent, and the application icon
 * service. All slots work on the one AppearanceFixture held by the test object, taking its
 * service, defaults store and theme manager from it. Each check first sets the state it reads
 * back. The icon tests need event-loop turns, because the window icon changes at once while the
 * new name is published later.
 */
#include "platform/AppIconService.h"
#include "platform/DefaultsStore.h"
#include "services/theme/AccentPreset.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ThemeService.h"
#include "support/AppearanceFixture.h"
#include "viewmodels/appearance/BackgroundColorPresets.h"
#include "viewmodels/appearance/DancingFigureMotion.h"
#include "viewmodels/appearance/NowPlayingSettingsViewModel.h"
#include "viewmodels/appearance/ThemeSettingsViewModel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// What the appearance screens decide beyond the settings themselves: value texts, the cassette
// steps, the background colour match, the dancing figure's motion, the stored display mode, the
// "系统" accent, and the application icon (its table, its switch, and the choice after a restart).
class TestAppearanceSettings : public QObject
{
    Q_OBJECT

private slots:
    void valueTexts_data();
    void valueTexts();
    void cassetteSteps_data();
    void cassetteSteps();
    void screenTextsFollowTheService();
    void colourMatch_data();
    void colourMatch();
    void figureMotion_data();
    void figureMotion();
    void displayModeIsStoredOnly();
    void systemAccentIsTheDesktopHighlight();
    void iconTable();
    void iconSwitchAppliesPublishesLaterAndIsRemembered();
    void unknownIconChangesNothing();

private:
    // A single fixture instance shared by every slot of this object.
    AppearanceFixture m_fixture;
};

// The kind column picks the formatter. radius shows a whole percent truncated toward zero, with
// words only at exactly 0 and 50. percent shows a fraction times 100 as a whole percent. placement
// shows a signed number with three decimals.
void TestAppearanceSettings::valueTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::addRow("radius 0 is square") << "radius" << 0.0 << "方形";
    QTest::addRow("radius 50 is circle") << "radius" << 50.0 << "圆形";
    // Only exactly 0 gives the square word; 0.4 truncates to "0%" instead.
    QTest::addRow("radius just above 0") << "radius" << 0.4 << "0%";
    QTest::addRow("radius default") << "radius" << 12.0 << "12%";
    QTest::addRow("radius truncated") << "radius" << 12.9 << "12%";
    QTest::addRow("radius just below 50") << "radius" << 49.99 << "49%";
    // 0.295 shows 29%, not 30%.
    QTest::addRow("opacity 0.295") << "percent" << 0.295 << "29%";
    QTest::addRow("opacity default") << "percent" << 0.7 << "70%";
    QTest::addRow("opacity full") << "percent" << 1.0 << "100%";
    QTest::addRow("opacity none") << "percent" << 0.0 << "0%";
    QTest::addRow("placement default scale") << "placement" << 0.18 << "0.180";
    QTest::addRow("placement negative") << "placement" << -0.15 << "-0.150";
    QTest::addRow("placement zero") << "placement" << 0.0 << "0.000";
}

void TestAppearanceSettings::valueTexts()
{
    QFETCH(QString, kind);
    QFETCH(double, value);
    QFETCH(QString, text);
    // Any kind other than radius or percent goes to placementText.
    if (kind == u"radius")
        QCOMPARE(NowPlayingSettingsViewModel::cornerRadiusText(value), text);
    else if (kind == u"percent")
        QCOMPARE(NowPlayingSettingsViewModel::percentText(value), text);
    else
        QCOMPARE(NowPlayingSettingsViewModel::placementText(value), text);
}

// stepDown and stepUp move by the step the body passes (0.002) and stop at the bound instead of
// passing it. The value is not snapped to a grid first.
void TestAppearanceSettings::cassetteSteps_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("down");
    QTest::addColumn<double>("up");

    QTest::addRow("scale at its floor") << 0.1 << 0.1 << 0.5 << 0.1 << 0.102;
    QTest::addRow("scale at its ceiling") << 0.5 << 0.1 << 0.5 << 0.498 << 0.5;
    // 0.499 + 0.002 would pass the 0.5 ceiling, so up clamps to 0.5, while down gives 0.497.
    QTest::addRow("offset near the edge") << 0.499 << -0.5 << 0.5 << 0.497 << 0.5;
    // A dragged value of 0.18347 moves to 0.18147 and 0.18547, keeping its off-grid digits.
    QTest::addRow("dragged value not rounded") << 0.18347 << 0.1 << 0.5 << 0.18147 << 0.18547;
}

void TestAppearanceSettings::cassetteSteps()
{
    QFETCH(double, value);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, down);
    QFETCH(double, up);
    // QCOMPARE on doubles is fuzzy, so the stepped values need not match bit for bit.
    QCOMPARE(NowPlayingSettingsViewModel::stepDown(value, lower, 0.002), down);
    QCOMPARE(NowPlayingSettingsViewModel::stepUp(value, upper, 0.002), up);
}

void TestAppearanceSettings::screenTextsFollowTheService()
{
    ThemeService &service = m_fixture.service();
    // The view model reads the live service, so each change below must show up in its texts and
    // flags without rebuilding it.
    NowPlayingSettingsViewModel settings(service, nullptr);
    QSignalSpy texts(&settings, &NowPlayingSettingsViewModel::textsChanged);

    service.setLyricsFontSize(18);
    QCOMPARE(settings.lyricsFontSizeText(), u"18pt"_qs);
    service.setCustomBackgroundBlur(29.9);
    // A blur of 29.9 reads "29", truncated and with no unit.
    QCOMPARE(settings.backgroundBlurText(), u"29"_qs);
    service.setCassetteStyle(CassetteStyle::Style1);
    // After choosing Style1, the vertical offset reads -0.150, the same value as Style1's built-in
    // placement.
    QCOMPARE(settings.cassetteOffsetYText(), u"-0.150"_qs);
    QVERIFY(settings.showsCassetteAdjustments());
    service.setCassetteStyle(CassetteStyle::None);
    QVERIFY(!settings.showsCassetteAdjustments());

    // CustomColor shows the colour row without the image block, CustomImage shows the reverse, and
    // Clear hides the image block again.
    service.setNowPlayingBackgroundStyle(NowPlayingBackgroundStyle::CustomColor);
    QVERIFY(settings.showsColorRow());
    QVERIFY(!settings.showsImageBlock());
    service.setNowPlayingBackgroundStyle(NowPlayingBackgroundStyle::CustomImage);
    QVERIFY(!settings.showsColorRow());
    QVERIFY(settings.showsImageBlock());
    service.setNowPlayingBackgroundStyle(NowPlayingBackgroundStyle::Clear);
    QVERIFY(!settings.showsImageBlock());

    // The picture is the figure only while it exists and is switched on.
    service.clearCustomDancingImage();
    // With the flag on but no picture stored, there is still no custom figure.
    service.assignUseCustomImage(true);
    QVERIFY(!settings.showsCustomFigure());
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    service.setCustomDancingImage(picture);
    QVERIFY(settings.showsCustomFigure());
    // Choosing an emoji makes showsCustomFigure false, even though a picture was set just before.
    service.setDancingEmoji(u"🎧"_qs);
    QVERIFY(!settings.showsCustomFigure());
    // Many setters ran above, and only a lower bound on textsChanged emissions is required.
    QVERIFY(texts.count() >= 8);
}

// isSameColor compares red, green and blue separately, ignores alpha, and must give the same
// answer in either argument order.
void TestAppearanceSettings::colourMatch_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<bool>("same");

    const QColor purple = BackgroundColorPresets::all().at(0).color;
    QTest::addRow("the same preset") << purple << purple << true;
    // A preset rebuilt from floats with 0.05 added to one channel and taken from another must
    // still match, so small drift in stored numbers keeps the preset recognised.
    QTest::addRow("rebuilt from stored numbers")
        << QColor::fromRgbF(float(purple.redF()) + 0.05f, float(purple.greenF()) - 0.05f, float(purple.blueF())) << purple << true;
    // Green differs by 0.11 here, which is past the tolerance.
    QTest::addRow("0.1 or more in one channel") << QColor::fromRgbF(0.5f, 0.5f, 0.5f) << QColor::fromRgbF(0.5f, 0.61f, 0.5f)
                                                << false;
    QTest::addRow("opacity ignored") << QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.3f) << QColor::fromRgbF(0.2f, 0.4f, 0.6f, 1.0f)
                                     << true;
    QTest::addRow("different hues") << QColor(Qt::red) << QColor(Qt::blue) << false;
}

void TestAppearanceSettings::colourMatch()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(bool, same);
    QCOMPARE(BackgroundColorPresets::isSameColor(a, b), same);
    QCOMPARE(BackgroundColorPresets::isSameColor(b, a), same);
}

// The rows fit scale = 1 + 0.5·level, offsetY = -15·level and rotation = 30·level - 15, with a
// missing level counting as 0.3. For {0.8, 0.2, 0.9}, scale follows 0.9 (1.45), offsetY follows
// 0.8 (-12) and rotation, whose level is missing, uses 0.3 (-6).
void TestAppearanceSettings::figureMotion_data()
{
    QTest::addColumn<QList<double>>("levels");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("offsetY");
    QTest::addColumn<double>("rotation");

    QTest::addRow("at start") << QList<double>(7, 0.3) << 1.15 << -4.5 << -6.0;
    QTest::addRow("stopped") << QList<double>(7, 0.1) << 1.05 << -1.5 << -12.0;
    QTest::addRow("all loud") << QList<double>(7, 1.0) << 1.5 << -15.0 << 15.0;
    QTest::addRow("no levels") << QList<double>() << 1.15 << -4.5 << -6.0;
    QTest::addRow("three levels: mid is missing") << QList<double>{0.8, 0.2, 0.9} << 1.45 << -12.0 << -6.0;
}

void TestAppearanceSettings::figureMotion()
{
    QFETCH(QList<double>, levels);
    QFETCH(double, scale);
    QFETCH(double, offsetY);
    QFETCH(double, rotation);
    const DancingFigureMotion motion = DancingFigureMotion::fromLevels(levels);
    // An explicit 1e-9 tolerance, because products such as 0.5 · 0.9 are not exact in binary.
    QVERIFY(qAbs(motion.scale - scale) < 1e-9);
    QVERIFY(qAbs(motion.offsetY - offsetY) < 1e-9);
    QVERIFY(qAbs(motion.rotation - rotation) < 1e-9);
}

// The display mode is only stored. The theme manager's current theme keeps its background, a mode
// outside the known ones is refused, and an unknown stored value reads as system.
void TestAppearanceSettings::displayModeIsStoredOnly()
{
    DefaultsStore &defaults = m_fixture.defaults();
    ThemeSettingsViewModel settings(defaults);
    QCOMPARE(settings.themeMode(), u"system"_qs);
    // Before any choice the key is absent, so system is the read-side fallback and is not written.
    QVERIFY(!defaults.stringValue(ThemeSettingsViewModel::kStoreKey));
    const AppTheme before = m_fixture.manager().currentTheme();

    settings.setThemeMode(u"dark"_qs);
    QCOMPARE(defaults.stringValue(u"themeMode"_qs), std::optional<QString>(u"dark"_qs));
    // A new view model on the same store reads dark back, so the value lives in the store and not
    // in the object.
    QCOMPARE(ThemeSettingsViewModel(defaults).themeMode(), u"dark"_qs);
    QCOMPARE(m_fixture.manager().currentTheme().backgroundColor, before.backgroundColor);

    // sepia is not a known mode, so the setter ignores it and the mode stays dark.
    settings.setThemeMode(u"sepia"_qs);
    QCOMPARE(settings.themeMode(), u"dark"_qs);
    // A value written behind the view model's back is read as system on the next call, so
    // themeMode consults the store each time.
    defaults.setValue(u"themeMode"_qs, u"nonsense"_qs);
    QCOMPARE(settings.themeMode(), u"system"_qs);
}

void TestAppearanceSettings::systemAccentIsTheDesktopHighlight()
{
    // The application palette's Highlight is set first, because the last accent preset takes its
    // colour from it when all() is called.
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Highlight, QColor(0x12, 0x88, 0x44));
    QGuiApplication::setPalette(palette);
    const AccentPreset system = AccentPreset::all().constLast();
    QCOMPARE(system.name, u"系统"_qs);
    QCOMPARE(system.color, QColor(0x12, 0x88, 0x44));
    m_fixture.service().setPresetColor(10);
    QCOMPARE(m_fixture.service().accentColor(), QColor(0x12, 0x88, 0x44));
    QCOMPARE(m_fixture.service().accentColorName(), u"系统"_qs);
}

// The table has four icons. The primary icon has an empty raw name, but its picture is AppIcon11.
// AppIcon11 itself is no icon name, so iconSource gives an empty URL for it.
void TestAppearanceSettings::iconTable()
{
    const QList<AppearanceChoice> icons = AppIconService::icons();
    QCOMPARE(icons.size(), 4);
    const QStringList names{QString(), u"AppIcon22"_qs, u"AppIcon33"_qs, u"AppIcon44"_qs};
    const QStringList captions{u"默认"_qs, u"图标 2"_qs, u"图标 3"_qs, u"图标 4"_qs};
    const QStringList pictures{u"AppIcon11"_qs, u"AppIcon22"_qs, u"AppIcon33"_qs, u"AppIcon44"_qs};
    for (int index = 0; index < icons.size(); ++index) {
        QCOMPARE(icons.at(index).rawValue, names.at(index));
        QCOMPARE(icons.at(index).displayName, captions.at(index));
        QCOMPARE(icons.at(index).imageName, pictures.at(index));
        // Every icon has its picture, and the primary icon's is AppIcon11.
        QCOMPARE(AppIconService::iconSource(names.at(index)),
                 QUrl(u"qrc:/Lyrabox/resources/appicon/"_qs + pictures.at(index) + u".svg"_qs));
        // Each entry must also yield a non-null window icon.
        QVERIFY(!AppIconService::windowIcon(names.at(index)).isNull());
    }
    QVERIFY(AppIconService::iconSource(u"AppIcon11"_qs).isEmpty());
}

void TestAppearanceSettings::iconSwitchAppliesPublishesLaterAndIsRemembered()
{
    DefaultsStore &defaults = m_fixture.defaults();
    auto service = std::make_unique<AppIconService>(defaults);
    QCOMPARE(service->currentIconName(), QString());
    // The primary picture is captured before switching, so a switch that changed nothing visible
    // would fail at the inequality below.
    const QImage primary = QGuiApplication::windowIcon().pixmap(64).toImage();
    QSignalSpy published(service.get(), &AppIconService::currentIconNameChanged);

    service->setAppIcon(u"AppIcon33"_qs);
    // The window's icon changes at once; the name is published on a later turn.
    const QImage chosen = AppIconService::windowIcon(u"AppIcon33"_qs).pixmap(64).toImage();
    QCOMPARE(QGuiApplication::windowIcon().pixmap(64).toImage(), chosen);
    QVERIFY(chosen != primary);
    // The name is still empty straight after the call; published.wait() runs the event loop until
    // the deferred signal arrives.
    QCOMPARE(service->currentIconName(), QString());
    QVERIFY(published.wait());
    QCOMPARE(service->currentIconName(), u"AppIcon33"_qs);

    // The next start applies the remembered icon before anything asks.
    service.reset();
    // The window icon is put back to the primary one, so the new service must reapply AppIcon33
    // itself while it is constructed.
    QGuiApplication::setWindowIcon(AppIconService::windowIcon(QString()));
    AppIconService restarted(defaults);
    QCOMPARE(restarted.currentIconName(), u"AppIcon33"_qs);
    QCOMPARE(QGuiApplication::windowIcon().pixmap(64).toImage(), chosen);

    // Back to the primary icon; tapping the selected one still switches.
    QSignalSpy again(&restarted, &AppIconService::currentIconNameChanged);
    restarted.setAppIcon(QString());
    QVERIFY(again.wait());
    QCOMPARE(restarted.currentIconName(), QString());
    // Choosing the already-current primary icon signals again, so an unchanged name is not
    // skipped.
    restarted.setAppIcon(QString());
    QVERIFY(again.wait());
    QCOMPARE(again.count(), 2);
    // The primary choice is stored as an empty string, not as a removed key.
    QCOMPARE(defaults.stringValue(AppIconService::kStoreKey), std::optional<QString>(QString()));
}

void TestAppearanceSettings::unknownIconChangesNothing()
{
    DefaultsStore &defaults = m_fixture.defaults();
    defaults.setValue(AppIconService::kStoreKey, u"AppIcon44"_qs);
    AppIconService service(defaults);
    QSignalSpy published(&service, &AppIconService::currentIconNameChanged);
    // ignoreMessage both hides this exact info line and requires it, so the test fails if it is
    // not logged.
    QTest::ignoreMessage(QtInfoMsg, "Error setting alternate icon: 没有名为“AppIcon11”的应用图标");
    service.setAppIcon(u"AppIcon11"_qs);
    // Posted events are delivered before counting, so a deferred publish would already have
    // arrived if one had been queued.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(published.count(), 0);
    QCOMPARE(service.currentIconName(), u"AppIcon44"_qs);
    QCOMPARE(defaults.stringValue(AppIconService::kStoreKey), std::optional<QString>(u"AppIcon44"_qs));

    // A stored name that is none of ours counts as the primary icon.
    defaults.setValue(AppIconService::kStoreKey, u"../../etc/passwd"_qs);
    QCOMPARE(AppIconService(defaults).currentIconName(), QString());
}

// QTEST_MAIN builds a GUI application object here, which the palette and window-icon tests need.
QTEST_MAIN(TestAppearanceSettings)
#include "tst_appearancesettings.moc"
