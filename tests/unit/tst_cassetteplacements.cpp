/*
 * Tests ThemeService's per-style cassette placements. Each placement is a CassetteConfig of scale,
 * offsetX and offsetY, kept in a map keyed by the style's raw value and stored as one document
 * under cassetteConfigs in DefaultsStore. AppearanceFixture supplies a service over its own store,
 * and restart rebuilds the service from the stored values, so each test can check both the live
 * state and what survives a restart. Adjusters clamp their argument and write a whole entry.
 * setCassetteConfig stores values as given unless they are not finite. A broken stored document
 * gives no placements at all.
 */
#include "platform/DefaultsStore.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ThemeService.h"
#include "support/AppearanceFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

namespace {

// Passed to the adjusters and to setCassetteConfig to exercise their handling of values that are
// not numbers.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const QString kConfigsKey = QStringLiteral("cassetteConfigs");

// Both a missing key and a document that fails to decode give an empty map, so tests compare only
// the decoded contents.
QMap<QString, CassetteConfig> storedPlacements(const DefaultsStore &defaults)
{
    const auto bytes = defaults.dataValue(kConfigsKey);
    return bytes ? CassetteConfig::decodeDictionary(*bytes).value_or(QMap<QString, CassetteConfig>{})
                 : QMap<QString, CassetteConfig>{};
}

} // namespace

class TestCassettePlacements : public QObject
{
    Q_OBJECT

private slots:
    void builtInPlacementWithoutEntries_data();
    void builtInPlacementWithoutEntries();
    void adjustersClampAndStoreAWholeEntry_data();
    void adjustersClampAndStoreAWholeEntry();
    void eachStyleKeepsItsOwnPlacement();
    void resetRemovesOnlyTheSelectedEntry();
    void placementIsStoredUnclampedAndRestored();
    void placementThatIsNotFiniteIsRefused();
    void brokenStoredDocumentGivesNoPlacements_data();
    void brokenStoredDocumentGivesNoPlacements();
    void currentPlacementIsPublished();
};

void TestCassettePlacements::builtInPlacementWithoutEntries_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<CassetteConfig>("expected");

    // Without a stored entry, each style reports its built-in placement.
    QTest::addRow("default") << int(CassetteStyle::Default) << CassetteConfig{0.18, 0, -0.2};
    QTest::addRow("style1") << int(CassetteStyle::Style1) << CassetteConfig{0.25, 0, -0.15};
    QTest::addRow("none") << int(CassetteStyle::None) << CassetteConfig{1, 0, 0};
}

void TestCassettePlacements::builtInPlacementWithoutEntries()
{
    QFETCH(int, style);
    AppearanceFixture fixture;
    fixture.service().setCassetteStyle(CassetteStyle::Value(style));
    QTEST(fixture.service().getCurrentCassetteConfig(), "expected");
    // Reading the current placement must not create the stored document.
    QVERIFY(!fixture.defaults().contains(kConfigsKey));
}

void TestCassettePlacements::adjustersClampAndStoreAWholeEntry_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QByteArray>("adjuster");
    QTest::addColumn<double>("argument");
    QTest::addColumn<CassetteConfig>("stored");

    // Scale clamps to 0.1–0.5, so 0.05 becomes 0.1, 0.7 becomes 0.5 and NaN lands on 0.5. The
    // fields not adjusted come from the style's built-in placement, for example Style2 keeps scale
    // 0.22 and offsetY -0.1.
    QTest::addRow("scale below range") << int(CassetteStyle::Default) << QByteArray("setCassetteScale") << 0.05
                                       << CassetteConfig{0.1, 0, -0.2};
    QTest::addRow("scale above range") << int(CassetteStyle::Default) << QByteArray("setCassetteScale") << 0.7
                                       << CassetteConfig{0.5, 0, -0.2};
    QTest::addRow("scale not a number") << int(CassetteStyle::Default) << QByteArray("setCassetteScale") << kNaN
                                        << CassetteConfig{0.5, 0, -0.2};
    QTest::addRow("offsetX below range") << int(CassetteStyle::Style1) << QByteArray("setCassetteOffsetX") << -0.8
                                         << CassetteConfig{0.25, -0.5, -0.15};
    QTest::addRow("offsetX of style2") << int(CassetteStyle::Style2) << QByteArray("setCassetteOffsetX") << 0.1
                                       << CassetteConfig{0.22, 0.1, -0.1};
    QTest::addRow("offsetY above range") << int(CassetteStyle::Style3) << QByteArray("setCassetteOffsetY") << 0.6
                                         << CassetteConfig{0.24, 0, 0.5};
    QTest::addRow("offsetY not a number") << int(CassetteStyle::Style4) << QByteArray("setCassetteOffsetY") << kNaN
                                          << CassetteConfig{0.23, 0, 0.5};
    QTest::addRow("none can be adjusted too") << int(CassetteStyle::None) << QByteArray("setCassetteScale") << 0.3
                                              << CassetteConfig{0.3, 0, 0};
}

void TestCassettePlacements::adjustersClampAndStoreAWholeEntry()
{
    QFETCH(int, style);
    QFETCH(QByteArray, adjuster);
    QFETCH(double, argument);
    QFETCH(CassetteConfig, stored);
    AppearanceFixture fixture;
    const auto value = CassetteStyle::Value(style);
    fixture.service().setCassetteStyle(value);

    // Calling the adjuster by name lets one table drive all three setters, which must be invokable
    // through the meta-object system.
    QVERIFY(QMetaObject::invokeMethod(&fixture.service(), adjuster.constData(), Q_ARG(double, argument)));
    QCOMPARE(fixture.service().getCurrentCassetteConfig(), stored);
    // The map is keyed by the style's raw value string, the same key the stored document uses.
    const QMap<QString, CassetteConfig> expected{{CassetteStyle::rawValue(value), stored}};
    QCOMPARE(fixture.service().cassetteConfigs(), expected);
    QCOMPARE(storedPlacements(fixture.defaults()), expected);

    // After a restart both the selected style and its placement come back from the store.
    fixture.restart();
    QCOMPARE(fixture.service().selectedCassetteStyle(), value);
    QCOMPARE(fixture.service().getCurrentCassetteConfig(), stored);
}

void TestCassettePlacements::eachStyleKeepsItsOwnPlacement()
{
    AppearanceFixture fixture;
    ThemeService &service = fixture.service();
    service.setCassetteStyle(CassetteStyle::Style3);
    service.setCassetteScale(0.4);
    service.setCassetteOffsetX(0.2);
    // Style3's built-in offsetY of -0.12 survives while scale and offsetX are adjusted.
    const CassetteConfig adjusted{0.4, 0.2, -0.12};
    QCOMPARE(service.getCurrentCassetteConfig(), adjusted);

    service.setCassetteStyle(CassetteStyle::Style1);
    QCOMPARE(service.getCurrentCassetteConfig(), CassetteStyle::defaultConfig(CassetteStyle::Style1));
    service.setCassetteStyle(CassetteStyle::Style3);
    QCOMPARE(service.getCurrentCassetteConfig(), adjusted);

    // Cassette choices do not depend on the theme.
    fixture.manager().switchTo(ThemeType::Neumorphism);
    // Lets the theme switch finish before the cassette state is read.
    fixture.settle();
    QCOMPARE(service.selectedCassetteStyle(), CassetteStyle::Style3);
    QCOMPARE(service.getCurrentCassetteConfig(), adjusted);
}

void TestCassettePlacements::resetRemovesOnlyTheSelectedEntry()
{
    AppearanceFixture fixture;
    ThemeService &service = fixture.service();
    service.setCassetteStyle(CassetteStyle::Style1);
    service.setCassetteScale(0.3);
    service.setCassetteStyle(CassetteStyle::Style2);
    service.setCassetteOffsetY(0.1);

    service.resetCurrentCassetteConfig();
    QCOMPARE(service.getCurrentCassetteConfig(), CassetteStyle::defaultConfig(CassetteStyle::Style2));
    // Resetting Style2 removes only its own entry, leaving Style1's.
    QCOMPARE(storedPlacements(fixture.defaults()).keys(), QStringList{QStringLiteral("style1")});

    service.setCassetteStyle(CassetteStyle::Style1);
    service.resetCurrentCassetteConfig();
    // With no entries left, the document is written as an empty JSON object rather than the key
    // being removed.
    QCOMPARE(fixture.defaults().dataValue(kConfigsKey), QByteArray("{}"));

    // Resetting a style without an entry still rewrites the (unchanged) document.
    QSignalSpy writes(&fixture.defaults(), &DefaultsStore::valueChanged);
    service.resetCurrentCassetteConfig();
    // Exactly one write, even though the document's content does not change.
    QCOMPARE(writes.count(), 1);
}

void TestCassettePlacements::placementIsStoredUnclampedAndRestored()
{
    AppearanceFixture fixture;
    fixture.service().setCassetteStyle(CassetteStyle::Style4);
    // Values far outside the adjusters' ranges are stored and restored as given, with no clamping.
    const CassetteConfig outside{2.0, -1.5, 0.75};
    fixture.service().setCassetteConfig(outside);
    QCOMPARE(storedPlacements(fixture.defaults()).value(QStringLiteral("style4")), outside);
    fixture.restart();
    QCOMPARE(fixture.service().getCurrentCassetteConfig(), outside);
}

void TestCassettePlacements::placementThatIsNotFiniteIsRefused()
{
    AppearanceFixture fixture;
    ThemeService &service = fixture.service();
    service.setCassetteStyle(CassetteStyle::Style1);
    service.setCassetteScale(0.3);
    const QByteArray before = *fixture.defaults().dataValue(kConfigsKey);

    QSignalSpy configsSpy(&service, &ThemeService::cassetteConfigsChanged);
    // Neither NaN nor infinity is accepted. No signal fires, the current placement stays as it was
    // and the stored bytes are untouched.
    service.setCassetteConfig(CassetteConfig{kNaN, 0, 0});
    service.setCassetteConfig(CassetteConfig{0.2, std::numeric_limits<double>::infinity(), 0});
    QCOMPARE(configsSpy.count(), 0);
    QCOMPARE(service.getCurrentCassetteConfig(), (CassetteConfig{0.3, 0, -0.15}));
    QCOMPARE(fixture.defaults().dataValue(kConfigsKey), before);

    // Later placements of other styles are still saved, and all survive a restart.
    service.setCassetteStyle(CassetteStyle::Style2);
    service.setCassetteScale(0.2);
    fixture.restart();
    // Two entries, Style1 and Style2, prove that the refused calls did not block later saves.
    QCOMPARE(fixture.service().cassetteConfigs().size(), 2);
}

void TestCassettePlacements::brokenStoredDocumentGivesNoPlacements_data()
{
    // One incomplete entry discards the whole document, including the valid style1 entry. JSON
    // stored as a string rather than bytes is refused as well.
    QTest::addColumn<QVariant>("stored");

    QTest::addRow("entry without offsetY")
        << QVariant(QByteArray(R"({"style1":{"scale":0.3,"offsetX":0,"offsetY":0},"style2":{"scale":0.3,"offsetX":0}})"));
    QTest::addRow("not json") << QVariant(QByteArray("\x00\x01", 2));
    QTest::addRow("json as a string, not bytes") << QVariant(QStringLiteral(R"({"style1":{"scale":0.3,"offsetX":0,"offsetY":0}})"));
}

void TestCassettePlacements::brokenStoredDocumentGivesNoPlacements()
{
    QFETCH(QVariant, stored);
    AppearanceFixture fixture;
    fixture.defaults().setValue(kConfigsKey, stored);
    // With Style1 selected, falling back to its built-in placement shows that the broken document
    // was ignored.
    fixture.defaults().setValue(QStringLiteral("selectedCassetteStyle"), QStringLiteral("style1"));
    fixture.restart();
    QVERIFY(fixture.service().cassetteConfigs().isEmpty());
    QCOMPARE(fixture.service().getCurrentCassetteConfig(), CassetteStyle::defaultConfig(CassetteStyle::Style1));
}

void TestCassettePlacements::currentPlacementIsPublished()
{
    AppearanceFixture fixture;
    QSignalSpy currentSpy(&fixture.service(), &ThemeService::currentCassetteConfigChanged);
    fixture.service().setCassetteStyle(CassetteStyle::Style2);
    fixture.service().setCassetteOffsetX(0.3);
    fixture.service().resetCurrentCassetteConfig();
    // Three notifications come from the style change, the offset change and the reset, each of
    // which alters the current placement.
    QCOMPARE(currentSpy.count(), 3);
    QCOMPARE(fixture.service().property("currentCassetteConfig").value<CassetteConfig>(),
             CassetteStyle::defaultConfig(CassetteStyle::Style2));
}

QTEST_GUILESS_MAIN(TestCassettePlacements)
#include "tst_cassetteplacements.moc"
