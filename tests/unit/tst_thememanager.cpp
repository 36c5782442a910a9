/*
 * Unit tests for ThemeManager: how it restores the stored theme choice, how it saves choices under
 * the selectedTheme key, and how its deferred switchTo differs from the immediate
 * setCurrentThemeType. They also cover cycling and indexing themes and following the desktop's
 * light or dark scheme and the accent colour. Most tests build a ManagerOnAHome, bind its parts,
 * and attach spies to the manager's two change signals and the store's valueChanged to count
 * notifications and writes. A switchTo only takes effect after turnEventLoop, so every check of a
 * switch comes after that call.
 */
#include "platform/DefaultsStore.h"
#include "platform/SystemAppearance.h"
#include "services/theme/NamedColor.h"
#include "services/theme/SystemColor.h"
#include "services/theme/ThemeManager.h"
#include "support/TestHome.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The defaults key holding the theme choice as a raw name such as "neumorphism"; tests read it
// back through freshly opened stores to prove it was written.
const QString kKey = QStringLiteral("selectedTheme");

// Lets the deferred switches run.
void turnEventLoop()
{
    // Delivers the events queued so far, which is where the switches queued by switchTo are
    // applied; without it the manager still shows the old type.
    QCoreApplication::processEvents();
}

// A theme manager on a fresh home holding this stored choice (nothing when invalid), in a light
// desktop. Tests take its parts with a structured binding.
struct ManagerOnAHome
{
    // Members are built in declaration order (home, defaults, appearance, manager), so the home
    // exists before storing opens a store from it, and the manager is built last, taking the store
    // and appearance by reference.
    explicit ManagerOnAHome(const QVariant &stored = QVariant())
        : defaults(storing(home, stored)), manager(*defaults, appearance)
    {
    }

    // The value is written through a separate store handle before the manager's own store is
    // opened, so it is already present when the manager reads it, and spies that tests attach
    // later see no write for it.
    static std::unique_ptr<DefaultsStore> storing(const TestHome &home, const QVariant &stored)
    {
        if (stored.isValid())
            home.openDefaults()->setValue(kKey, stored);
        return home.openDefaults();
    }

    TestHome home;
    std::unique_ptr<DefaultsStore> defaults;
    // Starts light; tests switch it with overrideColorScheme to see the manager follow.
    SystemAppearance appearance{SystemAppearance::ColorScheme::Light};
    // Declared last so it is built after, and destroyed before, the store and appearance it refers
    // to.
    ThemeManager manager;
};

} // namespace

class TestThemeManager : public QObject
{
    Q_OBJECT

private slots:
    void restoresStoredChoice_data();
    void restoresStoredChoice();
    void switchIsDeferredAndSaved();
    void switchToActiveTypeDoesNothing();
    void twoSwitchesBeforeTheLoopTurnsBothRun();
    void switchOfAManagerThatIsGoneDoesNothing();
    void directAssignmentSavesAndPublishesEvenWhenEqual();
    void toggleCyclesThroughAllThemes();
    void themeIndex_data();
    void themeIndex();
    void followsDesktopAppearanceWithoutSaving();
    void classicFollowsTheAccentColour();
    void choicesListTheThemesInOrder();
};

// Only the exact lowercase raw names are accepted; another capitalisation, an unknown name, an
// empty string or a non-string value all restore as Classic.
void TestThemeManager::restoresStoredChoice_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    QTest::addColumn<int>("expected");

    QTest::addRow("nothing stored") << QVariant() << int(ThemeType::Classic);
    QTest::addRow("classic") << QVariant(QStringLiteral("classic")) << int(ThemeType::Classic);
    QTest::addRow("neumorphism") << QVariant(QStringLiteral("neumorphism")) << int(ThemeType::Neumorphism);
    QTest::addRow("kawaiiPink") << QVariant(QStringLiteral("kawaiiPink")) << int(ThemeType::KawaiiPink);
    QTest::addRow("other capitalisation") << QVariant(QStringLiteral("Neumorphism")) << int(ThemeType::Classic);
    QTest::addRow("unknown name") << QVariant(QStringLiteral("dracula")) << int(ThemeType::Classic);
    QTest::addRow("empty string") << QVariant(QString()) << int(ThemeType::Classic);
    // A number is refused even though it is a valid variant; only a string name is read.
    QTest::addRow("a number instead of a name") << QVariant(2) << int(ThemeType::Classic);
}

// Built by hand rather than with ManagerOnAHome so the write spy is attached before the manager is
// constructed and would see any write made while restoring.
void TestThemeManager::restoresStoredChoice()
{
    QFETCH(QVariant, stored);
    QFETCH(int, expected);
    TestHome home;
    if (stored.isValid())
        home.openDefaults()->setValue(kKey, stored);

    auto defaults = home.openDefaults();
    // Captured so the check below proves an unreadable value is left as stored, not replaced by
    // "classic".
    const QVariant before = defaults->value(kKey);
    QSignalSpy writes(defaults.get(), &DefaultsStore::valueChanged);
    SystemAppearance appearance(SystemAppearance::ColorScheme::Light);
    ThemeManager manager(*defaults, appearance);
    // Both the type and the themeType of the published theme object must agree.
    QCOMPARE(int(manager.currentThemeType()), expected);
    QCOMPARE(int(manager.currentTheme().themeType), expected);

    // Restoring writes nothing: an unknown name stays until the next change.
    QCOMPARE(writes.count(), 0);
    QCOMPARE(home.openDefaults()->value(kKey), before);
}

void TestThemeManager::switchIsDeferredAndSaved()
{
    ManagerOnAHome fixture;
    auto &[home, defaults, appearance, manager] = fixture;
    QSignalSpy typeSpy(&manager, &ThemeManager::currentThemeTypeChanged);
    QSignalSpy themeSpy(&manager, &ThemeManager::currentThemeChanged);

    // Right after switchTo nothing has changed yet: type still Classic, no signal, and the key not
    // yet stored.
    manager.switchTo(ThemeType::Neumorphism);
    QCOMPARE(manager.currentThemeType(), ThemeType::Classic);
    QCOMPARE(typeSpy.count(), 0);
    QVERIFY(!defaults->contains(kKey));

    // After the loop the switch applies, emitting each change signal once, the type signal
    // carrying the new value.
    turnEventLoop();
    QCOMPARE(manager.currentThemeType(), ThemeType::Neumorphism);
    QVERIFY(manager.currentTheme().useNeumorphism);
    QVERIFY(manager.isNeumorphism());
    QCOMPARE(typeSpy.count(), 1);
    QCOMPARE(typeSpy.at(0).at(0).value<ThemeType::Value>(), ThemeType::Neumorphism);
    QCOMPARE(themeSpy.count(), 1);

    // The choice survives a restart.
    auto reopened = home.openDefaults();
    QCOMPARE(reopened->stringValue(kKey), QStringLiteral("neumorphism"));
    ThemeManager restarted(*reopened, appearance);
    QCOMPARE(restarted.currentThemeType(), ThemeType::Neumorphism);
}

// Asking to switch to the type already active emits nothing and writes nothing, even after the
// loop runs; compare setCurrentThemeType, which always publishes.
void TestThemeManager::switchToActiveTypeDoesNothing()
{
    ManagerOnAHome fixture(QStringLiteral("kawaiiPink"));
    auto &[home, defaults, appearance, manager] = fixture;
    QSignalSpy typeSpy(&manager, &ThemeManager::currentThemeTypeChanged);
    QSignalSpy themeSpy(&manager, &ThemeManager::currentThemeChanged);
    QSignalSpy writes(defaults.get(), &DefaultsStore::valueChanged);

    manager.switchTo(ThemeType::KawaiiPink);
    turnEventLoop();
    QCOMPARE(typeSpy.count(), 0);
    QCOMPARE(themeSpy.count(), 0);
    QCOMPARE(writes.count(), 0);
}

// Both switches are queued while Classic is still active, so neither is dropped as a switch to the
// active type; each then applies and publishes, giving a count of 2 although the second sets the
// same value.
void TestThemeManager::twoSwitchesBeforeTheLoopTurnsBothRun()
{
    ManagerOnAHome fixture;
    auto &[home, defaults, appearance, manager] = fixture;
    QSignalSpy typeSpy(&manager, &ThemeManager::currentThemeTypeChanged);

    manager.switchTo(ThemeType::KawaiiPink);
    manager.switchTo(ThemeType::KawaiiPink);
    turnEventLoop();
    QCOMPARE(typeSpy.count(), 2);
    QCOMPARE(manager.currentThemeType(), ThemeType::KawaiiPink);
}

// Destroying the manager before the loop turns discards its queued switch, so nothing is ever
// stored.
void TestThemeManager::switchOfAManagerThatIsGoneDoesNothing()
{
    TestHome home;
    auto defaults = home.openDefaults();
    SystemAppearance appearance(SystemAppearance::ColorScheme::Light);
    auto manager = std::make_unique<ThemeManager>(*defaults, appearance);
    manager->switchTo(ThemeType::KawaiiPink);
    manager.reset();
    turnEventLoop();
    QVERIFY(!defaults->contains(kKey));
}

// setCurrentThemeType applies at once without the event loop, and saves and signals even when the
// value equals the current one (Classic on a fresh home).
void TestThemeManager::directAssignmentSavesAndPublishesEvenWhenEqual()
{
    ManagerOnAHome fixture;
    auto &[home, defaults, appearance, manager] = fixture;
    QSignalSpy typeSpy(&manager, &ThemeManager::currentThemeTypeChanged);
    QSignalSpy themeSpy(&manager, &ThemeManager::currentThemeChanged);

    manager.setCurrentThemeType(ThemeType::Classic);
    QCOMPARE(typeSpy.count(), 1);
    QCOMPARE(themeSpy.count(), 1);
    QCOMPARE(home.openDefaults()->stringValue(kKey), QStringLiteral("classic"));

    manager.setCurrentThemeType(ThemeType::KawaiiPink);
    QVERIFY(manager.currentTheme().isKawaiiPink());
    QCOMPARE(home.openDefaults()->stringValue(kKey), QStringLiteral("kawaiiPink"));
}

// toggleTheme goes through the deferred path, so the loop is turned after each call; from Classic
// it steps to Neumorphism, KawaiiPink, then wraps back to Classic.
void TestThemeManager::toggleCyclesThroughAllThemes()
{
    ManagerOnAHome fixture;
    auto &[home, defaults, appearance, manager] = fixture;

    const QList<ThemeType::Value> expected{ThemeType::Neumorphism, ThemeType::KawaiiPink, ThemeType::Classic};
    for (const ThemeType::Value type : expected) {
        manager.toggleTheme();
        turnEventLoop();
        QCOMPARE(manager.currentThemeType(), type);
    }
}

// Indices outside 0 to 2 are ignored, leaving the stored Neumorphism in place.
void TestThemeManager::themeIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expected");

    QTest::addRow("0 classic") << 0 << int(ThemeType::Classic);
    QTest::addRow("1 neumorphism") << 1 << int(ThemeType::Neumorphism);
    QTest::addRow("2 kawaiiPink") << 2 << int(ThemeType::KawaiiPink);
    QTest::addRow("3 ignored") << 3 << int(ThemeType::Neumorphism);
    QTest::addRow("-1 ignored") << -1 << int(ThemeType::Neumorphism);
}

void TestThemeManager::themeIndex()
{
    QFETCH(int, index);
    QFETCH(int, expected);
    ManagerOnAHome fixture(QStringLiteral("neumorphism"));
    auto &[home, defaults, appearance, manager] = fixture;
    // The index is the position in ThemeType::allCases(), so the stored Neumorphism starts at 1.
    QCOMPARE(manager.currentThemeIndex(), 1);

    manager.setCurrentThemeIndex(index);
    turnEventLoop();
    QCOMPARE(int(manager.currentThemeType()), expected);
    // For the "3 ignored" row, expected Neumorphism maps back to index 1, proving the out-of-range
    // value changed nothing.
    QCOMPARE(manager.currentThemeIndex(), int(ThemeType::allCases().indexOf(ThemeType::Value(expected))));
}

// A desktop scheme change republishes the theme once without changing the type or writing to the
// store.
void TestThemeManager::followsDesktopAppearanceWithoutSaving()
{
    ManagerOnAHome fixture(QStringLiteral("kawaiiPink"));
    auto &[home, defaults, appearance, manager] = fixture;
    QSignalSpy typeSpy(&manager, &ThemeManager::currentThemeTypeChanged);
    QSignalSpy themeSpy(&manager, &ThemeManager::currentThemeChanged);
    QSignalSpy writes(defaults.get(), &DefaultsStore::valueChanged);
    // In the light scheme KawaiiPink uses a fixed pink tint as background rather than a system
    // colour.
    QCOMPARE(manager.backgroundColor(), QColor::fromRgbF(1.0f, 0.95f, 0.97f));

    appearance.overrideColorScheme(SystemAppearance::ColorScheme::Dark);
    QCOMPARE(themeSpy.count(), 1);
    // In the dark scheme background and text come from the dark system colours while the primary
    // stays pink.
    QCOMPARE(manager.backgroundColor(), SystemColor::systemBackground(true));
    QCOMPARE(manager.primaryTextColor(), SystemColor::label(true));
    QCOMPARE(manager.primaryColor(), NamedColor::pink());
    QCOMPARE(typeSpy.count(), 0);
    QCOMPARE(writes.count(), 0);

    // A switch made in the dark appearance gives the dark variant of the new theme.
    manager.switchTo(ThemeType::Classic);
    turnEventLoop();
    QCOMPARE(manager.backgroundColor(), SystemColor::systemBackground(true));
    QCOMPARE(manager.surfaceColor(), SystemColor::secondarySystemBackground(true));
}

// setAccentColor republishes the current theme once; the accent is used only for Classic's primary
// colour, so themeFor(Neumorphism) keeps blue.
void TestThemeManager::classicFollowsTheAccentColour()
{
    ManagerOnAHome fixture;
    auto &[home, defaults, appearance, manager] = fixture;
    QSignalSpy themeSpy(&manager, &ThemeManager::currentThemeChanged);

    manager.setAccentColor(NamedColor::green());
    QCOMPARE(themeSpy.count(), 1);
    QCOMPARE(manager.primaryColor(), NamedColor::green());
    QCOMPARE(manager.themeFor(ThemeType::Classic).primaryColor, NamedColor::green());
    QCOMPARE(manager.themeFor(ThemeType::Neumorphism).primaryColor, NamedColor::blue());
}

// themeChoices is static and lists the themes in ThemeType order, each with its raw stored name,
// display label and symbol name, the last field empty.
void TestThemeManager::choicesListTheThemesInOrder()
{
    const QList<AppearanceChoice> choices = ThemeManager::themeChoices();
    QCOMPARE(choices.size(), 3);
    QCOMPARE(choices.at(0), (AppearanceChoice{ThemeType::Classic, "classic", "经典", "music.note", {}}));
    QCOMPARE(choices.at(1), (AppearanceChoice{ThemeType::Neumorphism, "neumorphism", "拟态风格", "cube.fill", {}}));
    QCOMPARE(choices.at(2), (AppearanceChoice{ThemeType::KawaiiPink, "kawaiiPink", "可爱粉粉", "heart.fill", {}}));
}

QTEST_GUILESS_MAIN(TestThemeManager)
#include "tst_thememanager.moc"
