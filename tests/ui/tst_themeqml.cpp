#include "platform/DefaultsStore.h"
#include "services/theme/NamedColor.h"
#include "services/theme/ThemeManager.h"
#include "support/TestHome.h"

#include <QQmlComponent>
#include <QQmlEngine>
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

private:
    std::unique_ptr<QObject> create(const QByteArray &qml);

    std::unique_ptr<TestHome> m_home;
    QQmlEngine m_engine;
};

void TestThemeQml::initTestCase()
{
    // The shared instances read their store from this home on first use.
    m_home = std::make_unique<TestHome>();
    qputenv("LYRABOX_COLOR_SCHEME", "light");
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

QTEST_MAIN(TestThemeQml)
#include "tst_themeqml.moc"
