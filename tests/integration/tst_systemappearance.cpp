/*
 * Checks how SystemAppearance decides between dark and light from four sources: the
 * LYRABOX_COLOR_SCHEME environment variable, an explicit override, the application palette's
 * window colour, and the settings portal on the session bus. FakeSettingsPortal is put on the bus
 * by publishPortal under the portal's name and path. It answers Read for the appearance
 * colour-scheme key and emits SettingChanged through announce. init clears the variable and sets a
 * white-window palette before every test. cleanup releases the bus name and object before
 * destroying the portal, so each test starts light and with no portal. Portal tests skip when the
 * bus is missing or the name is taken.
 */
#include "platform/SystemAppearance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

namespace {

// The name and object path at which SystemAppearance is expected to find the portal; publishPortal
// registers both and cleanup releases both.
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// A stand-in for the desktop's settings portal on the session bus: answers Read for the colour
// scheme and announces changes the way the real one does.
class FakeSettingsPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // What Read reports and announce sets; portalValues_data gives the meanings: 0 no preference,
    // 1 dark, 2 light.
    uint colorScheme = 0;
    // Older portals answer Read with the value wrapped in one more variant.
    bool wrapTwice = false;

    void announce(uint scheme)
    {
        // Stored before the signal goes out, so a Read made in reaction to the signal sees the
        // announced value.
        colorScheme = scheme;
        QDBusMessage signal = QDBusMessage::createSignal(kPortalPath, QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        // Arguments in the portal's order: namespace, key, then the value inside a D-Bus variant.
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(scheme));
        QDBusConnection::sessionBus().send(signal);
    }

public slots:
    // Exported through ExportAllSlots. Any namespace or key other than the appearance colour
    // scheme gets a string variant rather than a uint.
    QDBusVariant Read(const QString &settingsNamespace, const QString &key)
    {
        if (settingsNamespace != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant(QString()));
        const QVariant value = QVariant::fromValue(colorScheme);
        // With wrapTwice the variant holds another QDBusVariant, so the reader must unwrap two
        // layers to reach the uint.
        return wrapTwice ? QDBusVariant(QVariant::fromValue(QDBusVariant(value))) : QDBusVariant(value);
    }
};

// Starts from the current application palette and changes only the Window role, so only the window
// colour decides light or dark.
QPalette paletteWithWindow(const QColor &window)
{
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, window);
    return palette;
}

} // namespace

class TestSystemAppearance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void portalValues_data();
    void portalValues();
    void environmentFixesTheScheme();
    void paletteDecidesWithoutPortal();
    void followsThePortal_data();
    void followsThePortal();
    void portalWithoutPreferenceLeavesItToThePalette();

private:
    // Empty when the stand-in portal is on the bus, else why it cannot be.
    QString publishPortal();

    // The bus keeps only a raw pointer to this object, so cleanup unregisters it before reset
    // destroys it.
    std::unique_ptr<FakeSettingsPortal> m_portal;
};

void TestSystemAppearance::init()
{
    qunsetenv("LYRABOX_COLOR_SCHEME");
    // A white window makes the palette's answer light at the start of every test that does not set
    // otherwise.
    QGuiApplication::setPalette(paletteWithWindow(Qt::white));
}

void TestSystemAppearance::cleanup()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // cleanup also runs after skipped tests and tests that never published, so it must cope with
    // nothing being registered.
    if (bus.isConnected()) {
        bus.unregisterObject(kPortalPath);
        bus.unregisterService(kPortalService);
    }
    m_portal.reset();
}

QString TestSystemAppearance::publishPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return QStringLiteral("needs a session D-Bus (scripts/test.sh starts one)");
    m_portal = std::make_unique<FakeSettingsPortal>();
    // When registration fails the portal object already exists; cleanup still resets it.
    if (!bus.registerService(kPortalService) || !bus.registerObject(kPortalPath, m_portal.get(), QDBusConnection::ExportAllSlots))
        return QStringLiteral("the portal name is taken on this bus");
    return {};
}

void TestSystemAppearance::portalValues_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("scheme"); // -1: no preference

    QTest::addRow("no preference") << 0u << -1;
    QTest::addRow("prefer dark") << 1u << int(SystemAppearance::ColorScheme::Dark);
    QTest::addRow("prefer light") << 2u << int(SystemAppearance::ColorScheme::Light);
    // A value beyond the known three must give no scheme rather than being mapped onto dark or
    // light.
    QTest::addRow("unknown future value") << 7u << -1;
}

void TestSystemAppearance::portalValues()
{
    QFETCH(uint, value);
    QFETCH(int, scheme);
    const auto result = SystemAppearance::schemeFromPortalValue(value);
    // An empty optional becomes -1, so "no preference" rows compare as plain ints.
    QCOMPARE(result ? int(*result) : -1, scheme);
}

void TestSystemAppearance::environmentFixesTheScheme()
{
    qputenv("LYRABOX_COLOR_SCHEME", "dark");
    SystemAppearance appearance;
    QVERIFY(appearance.isDark());
    QSignalSpy spy(&appearance, &SystemAppearance::darkChanged);
    // With the environment variable set, a palette change must emit nothing and change nothing.
    QGuiApplication::setPalette(paletteWithWindow(Qt::white));
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
    QVERIFY(appearance.isDark());
}

void TestSystemAppearance::paletteDecidesWithoutPortal()
{
    SystemAppearance appearance;
    QVERIFY(!appearance.isDark());
    QSignalSpy spy(&appearance, &SystemAppearance::darkChanged);

    QGuiApplication::setPalette(paletteWithWindow(QColor(30, 30, 34)));
    // QTRY because the palette change reaches SystemAppearance through the event loop.
    QTRY_COMPARE(spy.count(), 1);
    QVERIFY(appearance.isDark());
    QCOMPARE(spy.at(0).at(0).toBool(), true);

    // The fixed answer of a test override wins from then on.
    appearance.overrideColorScheme(SystemAppearance::ColorScheme::Light);
    QVERIFY(!appearance.isDark());
    QGuiApplication::setPalette(paletteWithWindow(Qt::black));
    QCoreApplication::processEvents();
    QVERIFY(!appearance.isDark());
}

void TestSystemAppearance::followsThePortal_data()
{
    QTest::addColumn<bool>("wrapTwice");

    QTest::addRow("current portal") << false;
    QTest::addRow("older portal, value wrapped twice") << true;
}

void TestSystemAppearance::followsThePortal()
{
    QFETCH(bool, wrapTwice);
    if (const QString missing = publishPortal(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    FakeSettingsPortal *portal = m_portal.get();
    portal->colorScheme = 1;
    portal->wrapTwice = wrapTwice;

    SystemAppearance appearance;
    QSignalSpy spy(&appearance, &SystemAppearance::darkChanged);
    // The constructor does not block on the portal's reply, so the first answer comes from the
    // white palette and the portal's dark arrives later.
    QVERIFY(!appearance.isDark()); // the window never waits for the portal
    QTRY_VERIFY(appearance.isDark());

    // The desktop's choice wins over the palette...
    QGuiApplication::setPalette(paletteWithWindow(Qt::white));
    QCoreApplication::processEvents();
    QVERIFY(appearance.isDark());

    // ...and its changes are followed live.
    portal->announce(2);
    QTRY_VERIFY(!appearance.isDark());
    portal->announce(1);
    QTRY_VERIFY(appearance.isDark());
    // Three changes: light to dark on the first reply, dark to light, light to dark; the white
    // palette in between emitted nothing.
    QCOMPARE(spy.count(), 3);
}

void TestSystemAppearance::portalWithoutPreferenceLeavesItToThePalette()
{
    if (const QString missing = publishPortal(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    FakeSettingsPortal *portal = m_portal.get();
    // Starting dark from the portal makes the later hand-back to the white palette visible.
    portal->colorScheme = 1;

    SystemAppearance appearance;
    QTRY_VERIFY(appearance.isDark());
    portal->announce(0);
    QTRY_VERIFY(!appearance.isDark()); // the light palette decides again
    QGuiApplication::setPalette(paletteWithWindow(QColor(20, 20, 20)));
    QTRY_VERIFY(appearance.isDark());
}

QTEST_MAIN(TestSystemAppearance)
#include "tst_systemappearance.moc"
