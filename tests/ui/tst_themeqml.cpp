#include "app/AppServices.h"
#include "app/LyraboxApp.h"
#include "platform/DefaultsStore.h"
#include "services/theme/NamedColor.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ThemeService.h"
#include "support/TestHome.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

// What screens see of the theme singletons from QML, and that bindings follow a change live.
class TestThemeQml : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bindingsFollowThemeSwitch();
    void bindingsFollowAppearanceSettings();
    void picturesReachQmlThroughTheImageProvider();
    void directAssignmentFromQmlIsShownButNotStored();
    void subtreeTakesTheNearestThemedAncestor();
    void popUpLayersAreClassic();

private:
    std::unique_ptr<QObject> create(const QByteArray &qml);

    std::unique_ptr<TestHome> m_home;
    // The application's services, on the home; the engine that shows them goes first.
    std::unique_ptr<AppServices> m_services;
    QQmlEngine m_engine;
};

void TestThemeQml::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    qputenv("LYRABOX_COLOR_SCHEME", "light");
    m_services = std::make_unique<AppServices>();
    LyraboxApp::prepareEngine(m_engine);
}

std::unique_ptr<QObject> TestThemeQml::create(const QByteArray &qml)
{
    QQmlComponent component(&m_engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/Probe.qml")));
    std::unique_ptr<QObject> object(component.create());
    if (!object)
        qWarning() << component.errors();
    return object;
}

void TestThemeQml::bindingsFollowThemeSwitch()
{
    auto probe = create(R"(
        import QtQuick
        import Lyrabox
        QtObject {
            property color background: ThemeManager.currentTheme.backgroundColor
            property color primary: ThemeManager.primaryColor
            property bool pink: ThemeManager.currentTheme.isKawaiiPink
            property bool typeIsPink: ThemeManager.currentThemeType === ThemeType.KawaiiPink
            property bool hasWash: ThemeManager.currentTheme.backgroundGradient !== undefined
            property color firstWashColor: hasWash ? ThemeManager.currentTheme.backgroundGradient.colors[0] : "transparent"
            property real coverRadius: ThemeManager.currentTheme.nowPlayingConfig.coverCornerRadius
            property string secondThemeName: ThemeManager.themeChoices[1].displayName
            function switchToPink() { ThemeManager.switchTo(ThemeType.KawaiiPink) }
        }
    )");
    QVERIFY(probe);
    QCOMPARE(probe->property("pink").toBool(), false);
    QCOMPARE(probe->property("hasWash").toBool(), false);
    QCOMPARE(probe->property("coverRadius").toDouble(), 12.0);
    QCOMPARE(probe->property("secondThemeName").toString(), QStringLiteral("拟态风格"));

    QMetaObject::invokeMethod(probe.get(), "switchToPink");
    QTRY_VERIFY(probe->property("pink").toBool());
    QVERIFY(probe->property("typeIsPink").toBool());
    QVERIFY(probe->property("hasWash").toBool());
    QCOMPARE(probe->property("firstWashColor").value<QColor>(), NamedColor::withOpacity(NamedColor::pink(), 0.1));
    QCOMPARE(probe->property("background").value<QColor>(), QColor::fromRgbF(1.0f, 0.95f, 0.97f));
    QCOMPARE(probe->property("primary").value<QColor>(), NamedColor::pink());
    QCOMPARE(probe->property("coverRadius").toDouble(), 28.0);
    QCOMPARE(DefaultsStore::shared().stringValue(QStringLiteral("selectedTheme")), QStringLiteral("kawaiiPink"));
}

void TestThemeQml::bindingsFollowAppearanceSettings()
{
    auto probe = create(R"(
        import QtQuick
        import Lyrabox
        QtObject {
            property real fontSize: ThemeService.lyricsFontSize
            property bool left: ThemeService.lyricsAlignment === LyricsAlignment.Left
            property int textAlignment: ThemeService.lyricsTextAlignment
            property bool hasPosition: ThemeService.miniPlayerPosition !== undefined
            property real positionX: hasPosition ? ThemeService.miniPlayerPosition.x : -1
            property real coverScale: ThemeService.currentCassetteConfig.scale
            property string thirdPreset: ThemeService.presetColors[3].name
            property int emojiCount: ThemeService.emojiOptions.length
            property string typewriterLabel: ThemeService.lyricAnimationStyleChoices[4].displayName
            property string pinkCassette: ThemeService.cassetteStyleChoices[1].imageName
            function change() {
                ThemeService.setLyricsFontSize(40)
                ThemeService.setLyricsAlignment(LyricsAlignment.Left)
                ThemeService.setMiniPlayerPosition(Qt.point(120, 300))
                ThemeService.setCassetteStyle(CassetteStyle.Style1)
            }
        }
    )");
    QVERIFY(probe);
    QCOMPARE(probe->property("fontSize").toDouble(), 18.0);
    QCOMPARE(probe->property("hasPosition").toBool(), false);
    QCOMPARE(probe->property("coverScale").toDouble(), 0.18);
    QCOMPARE(probe->property("thirdPreset").toString(), QStringLiteral("黄色"));
    QCOMPARE(probe->property("emojiCount").toInt(), 25);
    QCOMPARE(probe->property("typewriterLabel").toString(), QStringLiteral("下落"));
    QCOMPARE(probe->property("pinkCassette").toString(), QStringLiteral("Cassette1"));

    QMetaObject::invokeMethod(probe.get(), "change");
    QCOMPARE(probe->property("fontSize").toDouble(), 28.0);
    QVERIFY(probe->property("left").toBool());
    QCOMPARE(probe->property("textAlignment").toInt(), int(Qt::AlignLeft));
    QCOMPARE(probe->property("positionX").toDouble(), 120.0);
    QCOMPARE(probe->property("coverScale").toDouble(), 0.25);
    QCOMPARE(DefaultsStore::shared().doubleValue(QStringLiteral("lyricsFontSize")), 28.0);
}

void TestThemeQml::picturesReachQmlThroughTheImageProvider()
{
    auto probe = create(R"(
        import QtQuick
        import Lyrabox
        Item {
            property alias status: picture.status
            property alias loadedWidth: picture.sourceSize.width
            property alias loadedHeight: picture.sourceSize.height
            property url source: ThemeService.customBackgroundImageSource
            Image { id: picture; source: ThemeService.customBackgroundImageSource }
        }
    )");
    QVERIFY(probe);
    QVERIFY(probe->property("source").toUrl().isEmpty());

    QImage wide(1600, 800, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    ThemeService::shared().setCustomBackgroundImage(wide);
    QVERIFY(!probe->property("source").toUrl().isEmpty());
    QTRY_COMPARE(probe->property("status").toInt(), 1); // Image.Ready
    QCOMPARE(probe->property("loadedWidth").toInt(), 800);
    QCOMPARE(probe->property("loadedHeight").toInt(), 400);

    // A newer picture gets a new address, so no cache can show the old one.
    const QUrl first = probe->property("source").toUrl();
    ThemeService::shared().setCustomBackgroundImage(wide.scaled(400, 400));
    QVERIFY(probe->property("source").toUrl() != first);
    QTRY_COMPARE(probe->property("loadedWidth").toInt(), 400);

    ThemeService::shared().clearCustomBackgroundImage();
    QVERIFY(probe->property("source").toUrl().isEmpty());
}

void TestThemeQml::directAssignmentFromQmlIsShownButNotStored()
{
    auto probe = create(R"(
        import QtQuick
        import Lyrabox
        QtObject {
            property real fontSize: ThemeService.lyricsFontSize
            property bool hasPosition: ThemeService.miniPlayerPosition !== undefined
            function preview() {
                ThemeService.lyricsFontSize = 23
                ThemeService.miniPlayerPosition = Qt.point(4, 5)
            }
            function forgetPosition() { ThemeService.miniPlayerPosition = undefined }
        }
    )");
    QVERIFY(probe);
    const QVariant storedSize = DefaultsStore::shared().value(QStringLiteral("lyricsFontSize"));
    QSignalSpy writes(&DefaultsStore::shared(), &DefaultsStore::valueChanged);

    QMetaObject::invokeMethod(probe.get(), "preview");
    QCOMPARE(probe->property("fontSize").toDouble(), 23.0);
    QVERIFY(probe->property("hasPosition").toBool());
    QMetaObject::invokeMethod(probe.get(), "forgetPosition");
    QVERIFY(!probe->property("hasPosition").toBool());
    QCOMPARE(writes.count(), 0);
    QCOMPARE(DefaultsStore::shared().value(QStringLiteral("lyricsFontSize")), storedSize);
}

void TestThemeQml::subtreeTakesTheNearestThemedAncestor()
{
    ThemeManager::shared().setCurrentThemeType(ThemeType::KawaiiPink);
    auto probe = create(R"(
        import QtQuick
        import Lyrabox
        Item {
            property var pinkTheme: ThemeManager.themeFor(ThemeType.KawaiiPink)
            property int outer: outerText.theme.themeType
            property int inner: innerText.theme.themeType
            property color innerColour: innerText.color
            property int loose: looseText.theme.themeType
            property int moved: movedText.theme.themeType
            function moveIntoPink() { movedText.parent = pinkScope }
            function dropInnerScope() { neumorphicScope.ThemeScope.theme = undefined }

            Item {
                id: pinkScope
                ThemeScope.theme: ThemeManager.themeFor(ThemeType.KawaiiPink)
                Item {
                    ThemedText { id: outerText; text: "外" }
                    Item {
                        id: neumorphicScope
                        ThemeScope.theme: ThemeManager.themeFor(ThemeType.Neumorphism)
                        Column { ThemedText { id: innerText; text: "内" } }
                    }
                }
            }
            ThemedText { id: looseText; text: "无" }
            Item { ThemedText { id: movedText; text: "移" } }
        }
    )");
    QVERIFY(probe);
    QCOMPARE(probe->property("outer").toInt(), int(ThemeType::KawaiiPink));
    QCOMPARE(probe->property("inner").toInt(), int(ThemeType::Neumorphism));
    QCOMPARE(probe->property("innerColour").value<QColor>(),
             ThemeManager::shared().themeFor(ThemeType::Neumorphism).primaryTextColor);
    // Where nothing gave a theme, the classic one, whatever the application's theme is.
    QCOMPARE(probe->property("loose").toInt(), int(ThemeType::Classic));
    QCOMPARE(probe->property("moved").toInt(), int(ThemeType::Classic));

    QMetaObject::invokeMethod(probe.get(), "moveIntoPink");
    QCOMPARE(probe->property("moved").toInt(), int(ThemeType::KawaiiPink));
    QMetaObject::invokeMethod(probe.get(), "dropInnerScope");
    QCOMPARE(probe->property("inner").toInt(), int(ThemeType::KawaiiPink));
    ThemeManager::shared().setCurrentThemeType(ThemeType::Classic);
}

void TestThemeQml::popUpLayersAreClassic()
{
    auto probe = create(R"(
        import QtQuick
        import QtQuick.Controls
        import Lyrabox
        Item {
            width: 200
            height: 200
            ThemeScope.theme: ThemeManager.themeFor(ThemeType.KawaiiPink)
            property int inPage: pageText.theme.themeType
            property int inPopUp: popUpText.theme.themeType
            property alias popUp: popUp
            ThemedText { id: pageText; text: "页" }
            Popup {
                id: popUp
                ThemedText { id: popUpText; text: "弹" }
            }
        }
    )");
    QVERIFY(probe);
    QQuickWindow window;
    auto *root = qobject_cast<QQuickItem *>(probe.get());
    root->setParentItem(window.contentItem());
    window.resize(200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(probe->property("inPage").toInt(), int(ThemeType::KawaiiPink));
    QVERIFY(QMetaObject::invokeMethod(probe->property("popUp").value<QObject *>(), "open"));
    QTRY_COMPARE(probe->property("inPopUp").toInt(), int(ThemeType::Classic));
    root->setParentItem(nullptr);
}

QTEST_MAIN(TestThemeQml)
#include "tst_themeqml.moc"
