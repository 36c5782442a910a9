#include "support/ImportedLibraryFixture.h"
#include "support/ScreenDriver.h"
#include "support/ScreenTestApp.h"
#include "support/TestPictures.h"
#include "support/ThemeRows.h"

#include "platform/AppIconService.h"
#include "platform/AppPaths.h"
#include "platform/DefaultsStore.h"
#include "services/theme/NamedColor.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ThemeService.h"
#include "viewmodels/root/ContentViewModel.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <memory>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

using namespace Qt::StringLiterals;

// The appearance screens in the whole application on a temporary home, under Xvfb, driven with
// real clicks: the theme cards switch the whole window, an accent preset recolours it, an icon
// choice becomes the window's icon and is there again after a restart, a picked photo (stored on
// its side, with an orientation tag) is cropped upright into the now-playing background, and the
// cassette placement is edited. Screenshots of both screens in the three themes land in the build
// tree (tests/screens/appearance-<theme>-<screen>.png).
class TestAppearanceScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void themeCardsSwitchTheWholeWindow();
    void accentPresetRecoloursTheWindow();
    void iconChoiceBecomesTheWindowIconAndIsRemembered();
    void pickedPhotoIsCroppedIntoTheNowPlayingBackground();
    void cassetteStyleAndPlacement();
    void moreOptionsOpensTheNowPlayingLook();
    void screensInEveryTheme_data();
    void screensInEveryTheme();

private:
    QQuickItem *item(const QString &objectName) const { return m_driver->item(objectName); }
    QObject *object(const QString &objectName) const { return m_driver->object(objectName); }
    // The pop-up of that name has finished opening.
    bool popupOpen(const QString &objectName) const;
    void click(const QString &objectName) { QVERIFY2(m_driver->click(objectName), qPrintable(objectName)); }
    // The desktop's dialog is open; answer it as the user would: this file, then "open".
    void answerDialog(const QString &objectName, const QUrl &file)
    {
        QVERIFY2(m_driver->answerDialog(objectName, "selectedFile", file), qPrintable(objectName));
    }
    void choose(const QString &box, int index);
    QQuickItem *overlay(const QString &screen);
    void screenshot(const QString &name) { QVERIFY(m_driver->screenshot(u"appearance-"_s + name, 200)); }
    QColor pixelAt(QPointF scenePoint) const;

    std::unique_ptr<ScreenTestApp> m_app;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<ScreenDriver> m_driver;
    QPointer<QQuickItem> m_screen;
};

bool TestAppearanceScreens::popupOpen(const QString &objectName) const
{
    const QObject *popup = object(objectName);
    return popup && popup->property("opened").toBool();
}

// Opens a drop-down list with a click and picks the entry at index with the keyboard.
void TestAppearanceScreens::choose(const QString &box, int index)
{
    click(box);
    QQuickItem *combo = item(box);
    QTRY_VERIFY(combo->property("popup").value<QObject *>()->property("opened").toBool());
    QVERIFY2(m_driver->chooseWithKeys(box, index), qPrintable(box));
}

// The settings tab pushes these screens; here each is laid over the window the same way.
QQuickItem *TestAppearanceScreens::overlay(const QString &screen)
{
    if (m_screen)
        delete m_screen.data();
    m_screen = m_driver->overlay(QStringLiteral("%1 { objectName: \"appearanceScreen\"; theme: ThemeManager.currentTheme }")
                                     .arg(screen)
                                     .toUtf8());
    return m_screen;
}

QColor TestAppearanceScreens::pixelAt(QPointF scenePoint) const
{
    const QImage shot = m_window->grabWindow();
    const qreal ratio = shot.devicePixelRatio();
    return shot.pixelColor((scenePoint * ratio).toPoint());
}

void TestAppearanceScreens::initTestCase()
{
    m_app = std::make_unique<ScreenTestApp>();
    QVERIFY(ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                          ImportedLibraryFixture::generated(3)));

    QVERIFY(m_app->start());
    m_window = m_app->window();
    m_driver = std::make_unique<ScreenDriver>(m_window);
    QTRY_COMPARE(LyraboxViewModel::shared().catalog().allSongs().size(), 3);
}

void TestAppearanceScreens::init()
{
    // Each test starts in the classic theme, whatever the one before left.
    ThemeManager::shared().setCurrentThemeType(ThemeType::Classic);
    QTest::failOnWarning(QRegularExpression(u"qrc:/Lyrabox|QQmlComponent|Binding loop|Could not convert"_s));
}

void TestAppearanceScreens::themeCardsSwitchTheWholeWindow()
{
    QVERIFY(overlay(u"ThemeSettingsView"_s));
    ThemeManager &manager = ThemeManager::shared();
    QCOMPARE(manager.currentThemeType(), ThemeType::Classic);
    QTRY_VERIFY(item(u"themeCard_classic"_s));
    // A point of the screen's own background, left of the sections.
    const QPointF corner = m_screen->mapToScene(QPointF(6, m_screen->height() - 6));
    const QColor classicBackground = pixelAt(corner);

    // The card of the theme in use changes nothing.
    click(u"themeCard_classic"_s);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(manager.currentThemeType(), ThemeType::Classic);

    click(u"themeCard_kawaiiPink"_s);
    QTRY_COMPARE(manager.currentThemeType(), ThemeType::KawaiiPink);
    QCOMPARE(DefaultsStore::shared().stringValue(u"selectedTheme"_s), std::optional<QString>(u"kawaiiPink"_s));
    // The whole window follows: the screen's background (the pink theme's, with its wash).
    QTRY_VERIFY(pixelAt(corner) != classicBackground);
    const QColor pinkBackground = pixelAt(corner);

    click(u"themeCard_neumorphism"_s);
    QTRY_COMPARE(manager.currentThemeType(), ThemeType::Neumorphism);
    QTRY_VERIFY(pixelAt(corner) != pinkBackground);
    QVERIFY(pixelAt(corner) != classicBackground);

    // The display mode is only stored.
    choose(u"themeModeBox"_s, 1);
    QCOMPARE(DefaultsStore::shared().stringValue(u"themeMode"_s), std::optional<QString>(u"dark"_s));
    QCOMPARE(manager.currentThemeType(), ThemeType::Neumorphism);

    click(u"themeCard_classic"_s);
    QTRY_COMPARE(manager.currentThemeType(), ThemeType::Classic);
}

void TestAppearanceScreens::accentPresetRecoloursTheWindow()
{
    ThemeManager::shared().setCurrentThemeType(ThemeType::Classic);
    // The page as the settings tab pushes it, open while the accent changes; no screen of an
    // earlier test lies over the window.
    if (m_screen)
        delete m_screen.data();
    click(u"settingsTabButton"_s);
    QQuickItem *stack = item(u"settingsStack"_s);
    QVERIFY(stack);
    while (stack->property("depth").toInt() > 1) {
        QTRY_VERIFY(!stack->property("busy").toBool());
        click(u"navigationBackButton"_s);
    }
    QTRY_VERIFY(!stack->property("busy").toBool());
    click(u"themeSettingsRow"_s);
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    QTRY_VERIFY(!stack->property("busy").toBool());
    const auto primaryOf = [this](const QString &name) {
        const QQuickItem *found = item(name);
        return found ? found->property("theme").value<AppTheme>().primaryColor : QColor();
    };
    click(u"accentColorRow"_s);
    QTRY_VERIFY(popupOpen(u"accentColorSheet"_s));
    QTRY_VERIFY(item(u"accentPreset_粉红"_s));

    click(u"accentPreset_青色"_s);
    QTRY_COMPARE(ThemeService::shared().accentColorName(), u"青色"_s);
    QCOMPARE(ThemeService::shared().accentColor(), NamedColor::teal());
    QCOMPARE(DefaultsStore::shared().stringValue(u"appAccentColorName"_s), std::optional<QString>(u"青色"_s));
    // The classic theme's primary colour is the accent: the window's controls take it.
    QTRY_COMPARE(ThemeManager::shared().currentTheme().primaryColor, NamedColor::teal());
    QTRY_COMPARE(item(u"accentSwatch"_s)->property("color").value<QColor>(), NamedColor::teal());
    QTRY_COMPARE(item(u"accentNameText"_s)->property("text").toString(), u"青色"_s);
    // What was already on screen takes it too: the page's ‹, the sheet's 完成 and the outline of
    // the chosen theme's card.
    for (const QString &name : {u"navigationBackButton"_s, u"sheetTrailingButton"_s, u"themeCard_classic"_s})
        QTRY_COMPARE_WITH_TIMEOUT(primaryOf(name), NamedColor::teal(), 1000);

    click(u"sheetTrailingButton"_s);
    QTRY_VERIFY(!popupOpen(u"accentColorSheet"_s));
    QCOMPARE(ThemeService::shared().accentColorName(), u"青色"_s);
}

void TestAppearanceScreens::iconChoiceBecomesTheWindowIconAndIsRemembered()
{
    QVERIFY(overlay(u"ThemeSettingsView"_s));
    const QImage primary = AppIconService::windowIcon(QString()).pixmap(64).toImage();
    const QImage chosen = AppIconService::windowIcon(u"AppIcon44"_s).pixmap(64).toImage();
    QCOMPARE(m_window->icon().pixmap(64).toImage(), primary);

    click(u"appIconRow"_s);
    QTRY_VERIFY(popupOpen(u"appIconSheet"_s));
    click(u"appIconTile_图标 4"_s);
    QTRY_COMPARE(AppIconService::shared().currentIconName(), u"AppIcon44"_s);
    QCOMPARE(m_window->icon().pixmap(64).toImage(), chosen);
    click(u"sheetTrailingButton"_s);
    QTRY_VERIFY(!popupOpen(u"appIconSheet"_s));
    QTRY_COMPARE(item(u"appIconRowPreview"_s)->property("iconName").toString(), u"AppIcon44"_s);

    // The next start reads the same settings file and shows the chosen icon from the first frame.
    QGuiApplication::setWindowIcon(QIcon());
    DefaultsStore nextStart(DefaultsStore::shared().filePath());
    AppIconService restarted(nextStart);
    QCOMPARE(restarted.currentIconName(), u"AppIcon44"_s);
    QCOMPARE(m_window->icon().pixmap(64).toImage(), chosen);
}

void TestAppearanceScreens::pickedPhotoIsCroppedIntoTheNowPlayingBackground()
{
    ThemeService &service = ThemeService::shared();
    QVERIFY(overlay(u"NowPlayingSettingsView"_s));
    QTRY_VERIFY(item(u"backgroundStyleBox"_s));
    choose(u"backgroundStyleBox"_s, int(NowPlayingBackgroundStyle::CustomImage));
    QCOMPARE(service.nowPlayingBackgroundStyle(), NowPlayingBackgroundStyle::CustomImage);
    QVERIFY(!item(u"backgroundPreviewCard"_s)->isVisible());

    // A photo stored on its side, red on the left: upright, red is on top.
    QImage stored(600, 400, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 300; ++x)
            stored.setPixel(x, y, qRgb(255, 0, 0));
    const QString photo = m_app->home().filePath(u"相册/竖拍.jpg"_s);
    QDir().mkpath(m_app->home().filePath(u"相册"_s));
    QFile file(photo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(TestPictures::jpegWithOrientation(stored, 6));
    file.close();

    // Cancelling the cropper keeps the background as it was.
    click(u"photoPickerButton"_s);
    answerDialog(u"photoPickerDialog"_s, QUrl::fromLocalFile(photo));
    QTRY_VERIFY(popupOpen(u"imageCropper"_s));
    click(u"cropCancelButton"_s);
    QTRY_VERIFY(!object(u"imageCropper"_s));
    QVERIFY(!service.customBackgroundImage());

    click(u"filePickerButton"_s);
    answerDialog(u"filePickerDialog"_s, QUrl::fromLocalFile(photo));
    QTRY_VERIFY(popupOpen(u"imageCropper"_s));
    QQuickItem *picture = nullptr;
    QTRY_VERIFY((picture = item(u"cropPicture"_s)) && picture->property("status").toInt() == 1);
    // Upright: taller than wide.
    QVERIFY(picture->height() > picture->width());

    // Drag the picture down as far as it goes: the window then shows its top.
    QQuickItem *area = item(u"cropImageArea"_s);
    const QPoint start = area->mapToScene(QPointF(area->width() / 2, area->height() / 2)).toPoint();
    QTest::mousePress(m_window, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(m_window, start + QPoint(0, step * 40));
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, start + QPoint(0, 400));
    // A wheel notch zooms in about the pointer.
    QWheelEvent wheel(QPointF(area->width() / 2, 40), area->mapToScene(QPointF(area->width() / 2, 40)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(m_window, &wheel);
    screenshot(u"classic-cropper"_s);

    click(u"cropDoneButton"_s);
    QTRY_VERIFY(!object(u"imageCropper"_s));
    QTRY_VERIFY(service.customBackgroundImage());
    const QImage background = *service.customBackgroundImage();
    QVERIFY(background.height() > background.width());
    const QColor top = background.pixelColor(background.width() / 2, background.height() / 8);
    QVERIFY2(top.red() > 200 && top.blue() < 80, qPrintable(top.name()));
    QVERIFY(DefaultsStore::shared().dataValue(u"customBackgroundImage_classic"_s));
    QTRY_VERIFY(item(u"backgroundPreviewCard"_s)->isVisible());
    QVERIFY(item(u"backgroundBlurSlider"_s)->isVisible());

    // The now-playing screen draws it.
    delete m_screen.data();
    auto *tabs = item(u"themedRootView"_s)->findChild<ContentViewModel *>();
    QVERIFY(tabs);
    tabs->setShowNowPlaying(true);
    QQuickItem *shown = nullptr;
    QTRY_VERIFY((shown = item(u"nowPlayingCustomBackground"_s)) && shown->property("status").toInt() == 1);
    QCOMPARE(shown->property("source").toUrl(), service.customBackgroundImageSource());
    QCOMPARE(shown->property("sourceSize").toSize(), background.size());
    screenshot(u"classic-nowplaying-custom-background"_s);
    tabs->setShowNowPlaying(false);
    QTRY_VERIFY(!item(u"nowPlayingView"_s));
}

void TestAppearanceScreens::cassetteStyleAndPlacement()
{
    ThemeService &service = ThemeService::shared();
    ThemeManager::shared().setCurrentThemeType(ThemeType::KawaiiPink);
    QVERIFY(overlay(u"NowPlayingSettingsView"_s));
    QTRY_VERIFY(item(u"cassetteCard_default"_s));
    QCOMPARE(item(u"currentThemeText"_s)->property("text").toString(), u"当前主题: 可爱粉粉"_s);
    QCOMPARE(item(u"cassetteScaleValue"_s)->property("text").toString(), u"0.180"_s);

    click(u"cassetteCard_style1"_s);
    QTRY_COMPARE(service.selectedCassetteStyle(), CassetteStyle::Style1);
    QTRY_COMPARE(item(u"cassetteOffsetYValue"_s)->property("text").toString(), u"-0.150"_s);
    click(u"cassetteScalePlus"_s);
    QTRY_COMPARE(item(u"cassetteScaleValue"_s)->property("text").toString(), u"0.252"_s);
    QCOMPARE(service.getCurrentCassetteConfig().scale, 0.252);
    QVERIFY(DefaultsStore::shared().dataValue(u"cassetteConfigs"_s));

    // Each style keeps its own placement.
    click(u"cassetteCard_style2"_s);
    QTRY_COMPARE(item(u"cassetteScaleValue"_s)->property("text").toString(), u"0.220"_s);
    click(u"cassetteCard_style1"_s);
    QTRY_COMPARE(item(u"cassetteScaleValue"_s)->property("text").toString(), u"0.252"_s);
    click(u"resetCassetteRow"_s);
    QTRY_COMPARE(item(u"cassetteScaleValue"_s)->property("text").toString(), u"0.250"_s);

    click(u"cassetteCard_none"_s);
    QTRY_VERIFY(!item(u"cassetteScaleValue"_s)->isVisible());
    QVERIFY(!item(u"resetCassetteRow"_s)->isVisible());
    // The cover alone: 174 points in the preview.
    QTRY_COMPARE(item(u"cassettePreviewCover"_s)->property("size").toDouble(), 174.0);
    click(u"cassetteCard_default"_s);
    QTRY_VERIFY(item(u"cassetteScaleValue"_s)->isVisible());
    ThemeManager::shared().setCurrentThemeType(ThemeType::Classic);
}

void TestAppearanceScreens::moreOptionsOpensTheNowPlayingLook()
{
    if (m_screen)
        delete m_screen.data();
    auto *tabs = item(u"themedRootView"_s)->findChild<ContentViewModel *>();
    tabs->setShowNowPlaying(true);
    QTRY_VERIFY(item(u"nowPlayingView"_s));
    click(u"moreOptionsButton"_s);
    click(u"nowPlayingSettingsOption"_s);
    QTRY_VERIFY(popupOpen(u"nowPlayingSettingsSheet"_s));
    QTRY_VERIFY(item(u"coverRadiusSlider"_s));
    // Each slider spans the range the service keeps its setting to.
    for (const auto &[slider, range] : {std::pair(u"coverRadiusSlider"_s, ThemeService::albumCoverCornerRadiusRange()),
                                        std::pair(u"lyricsFontSizeSlider"_s, ThemeService::lyricsFontSizeRange())}) {
        QCOMPARE(item(slider)->property("from").toDouble(), range.minimum);
        QCOMPARE(item(slider)->property("to").toDouble(), range.maximum);
    }
    click(u"squareCoverButton"_s);
    QTRY_COMPARE(ThemeService::shared().albumCoverCornerRadius(), 0.0);
    QTRY_COMPARE(item(u"coverRadiusValue"_s)->property("text").toString(), u"方形"_s);
    click(u"circleCoverButton"_s);
    QTRY_COMPARE(item(u"coverRadiusValue"_s)->property("text").toString(), u"圆形"_s);
    screenshot(u"classic-nowplaying-settings-sheet"_s);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!popupOpen(u"nowPlayingSettingsSheet"_s));
    tabs->setShowNowPlaying(false);
    QTRY_VERIFY(!item(u"nowPlayingView"_s));
}

void TestAppearanceScreens::screensInEveryTheme_data()
{
    ThemeRows::add();
}

void TestAppearanceScreens::screensInEveryTheme()
{
    QFETCH(ThemeType::Value, theme);
    const QString name = ThemeType::rawValue(theme);
    ThemeManager::shared().setCurrentThemeType(theme);

    QVERIFY(overlay(u"ThemeSettingsView"_s));
    QTRY_VERIFY(item(u"themeCard_"_s + name));
    screenshot(name + u"-theme-settings"_s);
    click(u"accentColorRow"_s);
    QTRY_VERIFY(popupOpen(u"accentColorSheet"_s));
    screenshot(name + u"-accent-colour"_s);
    click(u"sheetTrailingButton"_s);
    QTRY_VERIFY(!popupOpen(u"accentColorSheet"_s));
    click(u"appIconRow"_s);
    QTRY_VERIFY(popupOpen(u"appIconSheet"_s));
    screenshot(name + u"-app-icon"_s);
    click(u"sheetTrailingButton"_s);
    QTRY_VERIFY(!popupOpen(u"appIconSheet"_s));

    QVERIFY(overlay(u"NowPlayingSettingsView"_s));
    QTRY_VERIFY(item(u"backgroundStyleBox"_s));
    screenshot(name + u"-nowplaying-settings"_s);
    if (theme != ThemeType::KawaiiPink) {
        click(u"dancingEmojiRow"_s);
        QTRY_VERIFY(popupOpen(u"emojiSheet"_s));
        click(u"emojiTile_🎧"_s);
        QTRY_COMPARE(ThemeService::shared().dancingEmoji(), u"🎧"_s);
        screenshot(name + u"-dancing-emoji"_s);
        click(u"sheetTrailingButton"_s);
        QTRY_VERIFY(!popupOpen(u"emojiSheet"_s));
    }
    ThemeService::shared().setNowPlayingBackgroundStyle(NowPlayingBackgroundStyle::CustomColor);
    click(u"backgroundColorRow"_s);
    QTRY_VERIFY(popupOpen(u"backgroundColorSheet"_s));
    click(u"backgroundColor_蓝色"_s);
    QTRY_COMPARE(ThemeService::shared().customBackgroundColor(), NamedColor::blue());
    QCOMPARE(ThemeService::shared().nowPlayingBackgroundStyle(), NowPlayingBackgroundStyle::CustomColor);
    screenshot(name + u"-background-colour"_s);
    click(u"sheetTrailingButton"_s);
    QTRY_VERIFY(!popupOpen(u"backgroundColorSheet"_s));
    delete m_screen.data();
}

QTEST_MAIN(TestAppearanceScreens)
#include "tst_appearancescreens.moc"
