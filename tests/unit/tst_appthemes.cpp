/*
 * Tests ThemeType's raw values, order, labels and icons, and the AppTheme that
 * ThemeFactory::create builds from a type and a ThemeAppearance (a dark flag and an accent).
 * Data-driven tests pin exact colours, flags, now-playing settings and chosen entries of the
 * ThemeLook table. Other tests walk the SurfaceLook properties of ThemeLook through its static
 * meta-object to check the direction of shadows. The remaining tests use ColorContrast::ratio to
 * check that signal colours, ReadableColor's forms and the look's accent colours keep 4.5:1 for
 * text and 3:1 for symbols on ReadableColor::backdrops.
 */
#include "platform/ColorContrast.h"
#include "services/theme/NamedColor.h"
#include "services/theme/ReadableColor.h"
#include "services/theme/SystemColor.h"
#include "services/theme/ThemeAppearance.h"
#include "services/theme/ThemeFactory.h"
#include "services/theme/ThemeType.h"

#include <QMetaProperty>

#include <QTest>

namespace {

// Expected colours are built with the same NamedColor helper, so the comparisons can be exact.
QColor faded(const QColor &color, double factor)
{
    return NamedColor::withOpacity(color, factor);
}

} // namespace

class TestAppThemes : public QObject
{
    Q_OBJECT

private slots:
    void themeTypeRawValues_data();
    void themeTypeRawValues();
    void themeTypeOrderAndLabels();

    void colours_data();
    void colours();
    void flags_data();
    void flags();
    void nowPlayingValues_data();
    void nowPlayingValues();
    void neumorphicSurfaceIsItsBackground();
    void onlyPinkThemeHasAWash();
    void classicPrimaryIsTheAccentColour();
    void lookTableEntries_data();
    void lookTableEntries();
    void neumorphicSurfacesAreLitFromTheUpperLeft();
    void flatSurfacesCastOneShadowBelow();
    void signalColoursAreTheNamedColours();
    void anyColourHasReadableForms_data();
    void anyColourHasReadableForms();
    void usersAccentHasReadableForms_data();
    void usersAccentHasReadableForms();
};

// Each valid raw string is round-tripped: fromRawValue, then rawValue, must give back the same
// text.
void TestAppThemes::themeTypeRawValues_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("expected"); // -1: no type

    QTest::addRow("classic") << "classic" << int(ThemeType::Classic);
    QTest::addRow("neumorphism") << "neumorphism" << int(ThemeType::Neumorphism);
    QTest::addRow("kawaiiPink") << "kawaiiPink" << int(ThemeType::KawaiiPink);
    // Matching is exact: no change of case and no trimming, and a display label is not accepted as
    // a raw value.
    QTest::addRow("other capitalisation") << "KawaiiPink" << -1;
    QTest::addRow("all lower case") << "kawaiipink" << -1;
    QTest::addRow("empty") << "" << -1;
    QTest::addRow("label instead of raw value") << "经典" << -1;
    QTest::addRow("trailing space") << "classic " << -1;
}

void TestAppThemes::themeTypeRawValues()
{
    QFETCH(QString, raw);
    QFETCH(int, expected);
    const auto type = ThemeType::fromRawValue(raw);
    // Rows marked -1 stop here, since an empty optional has nothing more to compare.
    QCOMPARE(type.has_value(), expected >= 0);
    if (type) {
        QCOMPARE(int(*type), expected);
        QCOMPARE(ThemeType::rawValue(*type), raw);
    }
}

void TestAppThemes::themeTypeOrderAndLabels()
{
    // The order is pinned because other tests loop over allCases().
    QCOMPARE(ThemeType::allCases(), (QList<ThemeType::Value>{ThemeType::Classic, ThemeType::Neumorphism, ThemeType::KawaiiPink}));
    // Labels and icon names are compared literally against fixed strings.
    QCOMPARE(ThemeType::displayName(ThemeType::Classic), QStringLiteral("经典"));
    QCOMPARE(ThemeType::displayName(ThemeType::Neumorphism), QStringLiteral("拟态风格"));
    QCOMPARE(ThemeType::displayName(ThemeType::KawaiiPink), QStringLiteral("可爱粉粉"));
    QCOMPARE(ThemeType::icon(ThemeType::Classic), QStringLiteral("music.note"));
    QCOMPARE(ThemeType::icon(ThemeType::Neumorphism), QStringLiteral("cube.fill"));
    QCOMPARE(ThemeType::icon(ThemeType::KawaiiPink), QStringLiteral("heart.fill"));
}

void TestAppThemes::colours_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("surface");
    QTest::addColumn<QColor>("primary");
    QTest::addColumn<QColor>("primaryText");
    QTest::addColumn<QColor>("secondaryText");
    QTest::addColumn<QColor>("lightShadow");
    QTest::addColumn<QColor>("darkShadow");

    // colours() passes the same pink accent, so the Classic rows expect the accent as their
    // primary colour.
    const QColor accent = NamedColor::pink();
    // Neumorphism's expected values are the same in both modes: its palette does not follow the
    // dark flag.
    for (const bool dark : {false, true}) {
        const char *mode = dark ? "dark" : "light";
        // Classic takes the system colours of the mode, with a clear light shadow and black at 0.1
        // as its dark shadow.
        QTest::addRow("classic %s", mode)
            << int(ThemeType::Classic) << dark << SystemColor::systemBackground(dark)
            << SystemColor::secondarySystemBackground(dark) << accent << SystemColor::label(dark)
            << SystemColor::secondaryLabel(dark) << NamedColor::clear() << faded(NamedColor::black(), 0.1);
        // Neumorphism uses one fixed grey for both background and surface, and pairs a white light
        // shadow with a black dark one.
        QTest::addRow("neumorphism %s", mode)
            << int(ThemeType::Neumorphism) << dark << QColor(224, 229, 236) << QColor(224, 229, 236)
            << NamedColor::blue() << faded(NamedColor::black(), 0.8) << QColor(0x63, 0x63, 0x66)
            << faded(NamedColor::white(), 0.6) << faded(NamedColor::black(), 0.2);
    }
    // Light KawaiiPink has its own pinks, given here as float components.
    QTest::addRow("kawaiiPink light")
        << int(ThemeType::KawaiiPink) << false << QColor::fromRgbF(1.0f, 0.95f, 0.97f)
        << QColor::fromRgbF(1.0f, 0.92f, 0.95f) << NamedColor::pink() << QColor(0x6A, 0x18, 0x38)
        << QColor(0x7A, 0x4A, 0x5E) << faded(NamedColor::pink(), 0.4) << NamedColor::clear();
    // Dark KawaiiPink switches to the system backgrounds and labels but keeps the pink primary,
    // the pink light shadow and a clear dark shadow.
    QTest::addRow("kawaiiPink dark keeps its pinks")
        << int(ThemeType::KawaiiPink) << true << SystemColor::systemBackground(true)
        << SystemColor::secondarySystemBackground(true) << NamedColor::pink() << SystemColor::label(true)
        << SystemColor::secondaryLabel(true) << faded(NamedColor::pink(), 0.4) << NamedColor::clear();
}

void TestAppThemes::colours()
{
    QFETCH(int, type);
    QFETCH(bool, dark);
    // ThemeAppearance is brace-initialised with the dark flag first, then the accent.
    const AppTheme theme = ThemeFactory::create(ThemeType::Value(type), ThemeAppearance{dark, NamedColor::pink()});
    QCOMPARE(int(theme.themeType), type);
    // QTEST compares against the named column of the current data row.
    QTEST(theme.backgroundColor, "background");
    QTEST(theme.surfaceColor, "surface");
    QTEST(theme.primaryColor, "primary");
    QTEST(theme.primaryTextColor, "primaryText");
    QTEST(theme.secondaryTextColor, "secondaryText");
    QTEST(theme.lightShadow, "lightShadow");
    QTEST(theme.darkShadow, "darkShadow");
}

void TestAppThemes::flags_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("useNeumorphism");
    QTest::addColumn<bool>("isClassic");
    QTest::addColumn<bool>("isKawaiiPink");

    // Exactly one of isClassic and isKawaiiPink holds for those two types; useNeumorphism holds
    // only for Neumorphism.
    QTest::addRow("classic") << int(ThemeType::Classic) << false << true << false;
    QTest::addRow("neumorphism") << int(ThemeType::Neumorphism) << true << false << false;
    QTest::addRow("kawaiiPink") << int(ThemeType::KawaiiPink) << false << false << true;
}

void TestAppThemes::flags()
{
    QFETCH(int, type);
    // Both modes and a red accent are tried, to show the flags depend only on the type.
    for (const bool dark : {false, true}) {
        const AppTheme theme = ThemeFactory::create(ThemeType::Value(type), ThemeAppearance{dark, NamedColor::red()});
        QTEST(theme.useNeumorphism, "useNeumorphism");
        QTEST(theme.isClassic(), "isClassic");
        QTEST(theme.isKawaiiPink(), "isKawaiiPink");
    }
}

void TestAppThemes::nowPlayingValues_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<double>("coverRadius");
    QTest::addColumn<bool>("coverShadow");
    QTest::addColumn<double>("lyricsSize");
    QTest::addColumn<double>("buttonSize");
    QTest::addColumn<bool>("decorations");

    // The background style enum is stored as int so the column needs no extra metatype.
    QTest::addRow("classic") << int(ThemeType::Classic) << int(NowPlayingConfig::Blur) << 0.7 << 12.0 << true
                             << 18.0 << 32.0 << false;
    QTest::addRow("neumorphism") << int(ThemeType::Neumorphism) << int(NowPlayingConfig::Solid) << 0.5 << 20.0
                                 << true << 18.0 << 32.0 << false;
    QTest::addRow("kawaiiPink") << int(ThemeType::KawaiiPink) << int(NowPlayingConfig::Gradient) << 0.8 << 28.0
                                << false << 20.0 << 36.0 << true;
}

void TestAppThemes::nowPlayingValues()
{
    QFETCH(int, type);
    // Built with a default-constructed appearance, so these rows pin only that case.
    const NowPlayingConfig config = ThemeFactory::create(ThemeType::Value(type), {}).nowPlayingConfig;
    QTEST(int(config.backgroundStyle), "style");
    // QTEST on doubles goes through QTest's fuzzy comparison, so 0.7 and its float-derived value
    // still match.
    QTEST(config.backgroundOpacity, "opacity");
    QTEST(config.coverCornerRadius, "coverRadius");
    QTEST(config.showCoverShadow, "coverShadow");
    QTEST(config.lyricsFontSize, "lyricsSize");
    QTEST(config.controlButtonSize, "buttonSize");
    QTEST(config.showDecorations, "decorations");
}

void TestAppThemes::neumorphicSurfaceIsItsBackground()
{
    const AppTheme theme = ThemeFactory::create(ThemeType::Neumorphism, ThemeAppearance{true, NamedColor::red()});
    QCOMPARE(theme.surfaceColor, theme.backgroundColor);
    // The same grey as in the table rows, written as float components, must give an equal QColor.
    QCOMPARE(theme.backgroundColor, QColor::fromRgbF(224 / 255.0f, 229 / 255.0f, 236 / 255.0f));
}

void TestAppThemes::onlyPinkThemeHasAWash()
{
    // backgroundGradient is optional; only KawaiiPink sets it.
    QVERIFY(!ThemeFactory::create(ThemeType::Classic, {}).backgroundGradient);
    QVERIFY(!ThemeFactory::create(ThemeType::Neumorphism, {}).backgroundGradient);
    for (const bool dark : {false, true}) {
        // Dark or light, and whatever the accent, the wash is the same two pinks and a purple.
        const auto wash = ThemeFactory::create(ThemeType::KawaiiPink, ThemeAppearance{dark, NamedColor::red()}).backgroundGradient;
        QVERIFY(wash);
        QCOMPARE(wash->colors, (QList<QColor>{faded(NamedColor::pink(), 0.1), faded(NamedColor::pink(), 0.2),
                                              faded(NamedColor::purple(), 0.1)}));
        // The gradient runs diagonally, from the top-left corner (0, 0) to the bottom-right corner
        // (1, 1).
        QCOMPARE(wash->start, QPointF(0, 0));
        QCOMPARE(wash->end, QPointF(1, 1));
    }
}

void TestAppThemes::classicPrimaryIsTheAccentColour()
{
    // Teal shows that only Classic takes the accent; the other two keep fixed blue and pink.
    const QColor accent = NamedColor::teal();
    QCOMPARE(ThemeFactory::create(ThemeType::Classic, ThemeAppearance{false, accent}).primaryColor, accent);
    QCOMPARE(ThemeFactory::create(ThemeType::Neumorphism, ThemeAppearance{false, accent}).primaryColor, NamedColor::blue());
    QCOMPARE(ThemeFactory::create(ThemeType::KawaiiPink, ThemeAppearance{false, accent}).primaryColor, NamedColor::pink());
}

namespace {

// Reads a SurfaceLook property by name from the gadget. An unknown name returns a default
// SurfaceLook rather than failing, so callers that need the property to exist check the index
// first.
SurfaceLook surfaceNamed(const ThemeLook &look, const char *name)
{
    const QMetaObject &meta = ThemeLook::staticMetaObject;
    const int index = meta.indexOfProperty(name);
    return index < 0 ? SurfaceLook{} : meta.property(index).readOnGadget(&look).value<SurfaceLook>();
}

// Teal accent in light and dark mode, used by flatSurfacesCastOneShadowBelow.
const QList<ThemeAppearance> appearances{{false, NamedColor::teal()}, {true, NamedColor::teal()}};

} // namespace

void TestAppThemes::lookTableEntries_data()
{
    QTest::addColumn<ThemeType::Value>("type");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QByteArray>("surface");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("border");
    QTest::addColumn<double>("borderWidth");

    // The neumorphic grey, the same value pinned in the colours rows.
    const QColor grey(224, 229, 236);
    const QColor pink = NamedColor::pink();
    const QColor teal = NamedColor::teal();
    // Classic fills are the secondary system background at an opacity, with borders of the accent
    // at an opacity.
    QTest::addRow("classic row") << ThemeType::Classic << false << QByteArray("row") << 12.0
                                 << faded(SystemColor::secondarySystemBackground(false), 0.6) << faded(teal, 0.2) << 1.0;
    QTest::addRow("classic dark settings card") << ThemeType::Classic << true << QByteArray("settingsCard") << 14.0
                                                << faded(SystemColor::secondarySystemBackground(true), 0.7)
                                                << faded(teal, 0.15) << 1.0;
    QTest::addRow("neumorphic row") << ThemeType::Neumorphism << false << QByteArray("row") << 12.0 << grey
                                    << NamedColor::clear() << 0.0;
    QTest::addRow("neumorphic search field") << ThemeType::Neumorphism << true << QByteArray("searchField") << 10.0
                                             << grey << NamedColor::clear() << 0.0;
    // The pressed button's border is black at 0.2 × 0.2 = 0.04 opacity, with width 1.
    QTest::addRow("neumorphic pressed button") << ThemeType::Neumorphism << false << QByteArray("buttonPressed") << 10.0
                                               << grey << faded(NamedColor::black(), 0.2 * 0.2) << 1.0;
    // The pink button's border width is fractional: 1.5.
    QTest::addRow("pink button") << ThemeType::KawaiiPink << false << QByteArray("button") << 12.0 << faded(pink, 0.15)
                                 << faded(pink, 0.4) << 1.5;
    QTest::addRow("pink dark card") << ThemeType::KawaiiPink << true << QByteArray("card") << 12.0
                                    << SystemColor::secondarySystemBackground(true) << faded(pink, 0.3) << 1.0;
    QTest::addRow("pink kawaii card") << ThemeType::KawaiiPink << false << QByteArray("kawaiiCard") << 16.0
                                      << QColor::fromRgbF(1.0f, 0.92f, 0.95f) << faded(pink, 0.3) << 1.0;
    QTest::addRow("pink segmented selection") << ThemeType::KawaiiPink << false << QByteArray("segmentedSelection")
                                              << 8.0 << faded(pink, 0.2) << NamedColor::clear() << 0.0;
}

void TestAppThemes::lookTableEntries()
{
    QFETCH(ThemeType::Value, type);
    QFETCH(bool, dark);
    QFETCH(QByteArray, surface);
    QFETCH(double, radius);
    QFETCH(QColor, fill);
    QFETCH(QColor, border);
    QFETCH(double, borderWidth);

    const AppTheme theme = ThemeFactory::create(type, ThemeAppearance{dark, NamedColor::teal()});
    // Checked first so a misspelled surface name in a row fails here, instead of being compared
    // against a default SurfaceLook.
    QVERIFY(ThemeLook::staticMetaObject.indexOfProperty(surface) >= 0);
    const SurfaceLook look = surfaceNamed(theme.look, surface);
    QCOMPARE(look.radius, radius);
    QCOMPARE(look.fillColor, fill);
    // Borders are compared through rgba(), that is by 8-bit channels with alpha, while fills are
    // compared as whole QColors.
    QCOMPARE(look.borderColor.rgba(), border.rgba());
    QCOMPARE(look.borderWidth, borderWidth);
}

void TestAppThemes::neumorphicSurfacesAreLitFromTheUpperLeft()
{
    // Raised surfaces: the light shadow up-left, the dark one down-right; sunk ones the other way.
    const AppTheme theme = ThemeFactory::create(ThemeType::Neumorphism, {});
    // Same RGB regardless of alpha, and visible: a shadow may carry its own opacity but must not
    // be fully transparent.
    const auto sameTint = [](const QColor &a, const QColor &b) { return a.rgb() == b.rgb() && a.alpha() > 0; };
    // Raised surfaces: the first shadow is the light one and points up-left (both offsets
    // negative); the second is the dark one and points down-right.
    for (const char *name : {"card", "raisedCard", "row", "segmentedTrack", "settingsCard", "button", "controlDisc",
                             "playDisc", "coverShadow"}) {
        const SurfaceLook look = surfaceNamed(theme.look, name);
        QVERIFY2(sameTint(look.shadowColor, theme.lightShadow) && look.shadowOffset.x() < 0 && look.shadowOffset.y() < 0,
                 name);
        QVERIFY2(sameTint(look.secondShadowColor, theme.darkShadow) && look.secondShadowOffset.x() > 0
                     && look.secondShadowOffset.y() > 0,
                 name);
    }
    // Sunk surfaces swap the two tints; only the horizontal sign of each offset is checked.
    for (const char *name : {"pressedCard", "searchField", "segmentedSelection", "segmentedPlate", "buttonPressed"}) {
        const SurfaceLook look = surfaceNamed(theme.look, name);
        QVERIFY2(sameTint(look.shadowColor, theme.darkShadow) && look.shadowOffset.x() > 0, name);
        QVERIFY2(sameTint(look.secondShadowColor, theme.lightShadow) && look.secondShadowOffset.x() < 0, name);
    }
}

void TestAppThemes::flatSurfacesCastOneShadowBelow()
{
    // Only Classic and KawaiiPink, in both appearances; Neumorphism is covered by the test above.
    for (const ThemeType::Value type : {ThemeType::Classic, ThemeType::KawaiiPink}) {
        for (const ThemeAppearance &appearance : appearances) {
            const AppTheme theme = ThemeFactory::create(type, appearance);
            const QMetaObject &meta = ThemeLook::staticMetaObject;
            // Starting at propertyOffset() leaves out any properties ThemeLook inherits and reads
            // only its own.
            for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
                // Non-surface properties such as colours are skipped.
                if (meta.property(i).metaType() != QMetaType::fromType<SurfaceLook>())
                    continue;
                const QByteArray name = meta.property(i).name();
                // The neumorphic cards are in every table, for components that ask for them by name.
                if (name == "raisedCard" || name == "pressedCard")
                    continue;
                const SurfaceLook look = meta.property(i).readOnGadget(&theme.look).value<SurfaceLook>();
                const QString where = ThemeType::rawValue(type) + QLatin1Char(' ') + QLatin1String(name);
                // No flat surface has a second shadow. Any visible first shadow points straight
                // down and shares the primary colour's RGB, whatever its alpha.
                QVERIFY2(look.secondShadowColor.alpha() == 0, qPrintable(where));
                if (look.shadowColor.alpha() > 0) {
                    QVERIFY2(look.shadowOffset.x() == 0 && look.shadowOffset.y() > 0, qPrintable(where));
                    QCOMPARE(look.shadowColor.rgb(), theme.primaryColor.rgb());
                }
            }
        }
    }
}

void TestAppThemes::signalColoursAreTheNamedColours()
{
    // Every theme type in both modes with a pink accent; the fixed colours are then checked once
    // per type.
    for (const ThemeType::Value type : ThemeType::allCases()) {
        // The success green is written as text ("连接成功…") on the page and on the form's plates:
        // kept green, brought far enough to read there, light or dark.
        for (const bool dark : {false, true}) {
            const AppTheme theme = ThemeFactory::create(type, ThemeAppearance{dark, NamedColor::pink()});
            // Success text must read at 4.5:1 on both the page background and popupColor.
            for (const QColor &plate : {theme.backgroundColor, theme.look.popupColor})
                QVERIFY2(ColorContrast::ratio(theme.look.successColor, plate) >= 4.5,
                         qPrintable(QStringLiteral("%1 %2 on %3")
                                        .arg(ThemeType::rawValue(type), theme.look.successColor.name(), plate.name())));
            // Green must stay the strongest channel, so the colour still reads as green after any
            // adjustment.
            QVERIFY(theme.look.successColor.green() > std::max(theme.look.successColor.red(),
                                                                theme.look.successColor.blue()));
            // The orange of a hint waiting on the user ("请重新播放歌曲…") is written on a faint tint
            // of itself: kept orange (red over green over blue), readable there and on the plates.
            const QColor warning = theme.look.warningColor;
            for (const QColor &plate : {theme.backgroundColor, theme.look.popupColor})
                for (const QColor &behind : {plate, ReadableColor::mixed(plate, warning, 0.1)})
                    QVERIFY2(ColorContrast::ratio(warning, behind) >= 4.5,
                             qPrintable(QStringLiteral("%1 %2 %3 on %4")
                                            .arg(ThemeType::rawValue(type), QLatin1String(dark ? "dark" : "light"),
                                                 warning.name(), behind.name())));
            // Strict ordering red > green > blue is what the existing comment calls "kept orange".
            QVERIFY(warning.red() > warning.green() && warning.green() > warning.blue());
        }
        // The fixed colours are read with a default appearance and must not depend on the theme
        // type.
        const ThemeLook look = ThemeFactory::create(type, {}).look;
        QCOMPARE(look.destructiveColor, NamedColor::red());
        QCOMPARE(look.heartColor, NamedColor::pink());
        QCOMPARE(look.neutralColor, NamedColor::gray());
        QCOMPARE(look.onAccentColor, NamedColor::white());
    }
}

void TestAppThemes::anyColourHasReadableForms_data()
{
    QTest::addColumn<QColor>("colour");
    // Colours that include light ones (pale yellow, mint), for which the readable forms must
    // differ from the raw colour.
    QTest::addRow("pale yellow") << NamedColor::yellow();
    QTest::addRow("mint") << NamedColor::mint();
    QTest::addRow("indigo") << NamedColor::indigo();
    QTest::addRow("blue") << NamedColor::blue();
}

// A screen's own accent (the equalizer's, whatever the theme's colour) written as text keeps
// 4.5:1, drawn as a symbol 3:1, on the theme's background and surfaces in every theme, light and
// dark; what writes on a plate of it keeps 4.5:1 and stays white where white does.
void TestAppThemes::anyColourHasReadableForms()
{
    QFETCH(QColor, colour);
    for (const ThemeType::Value type : ThemeType::allCases()) {
        for (const bool dark : {false, true}) {
            const AppTheme theme = ThemeFactory::create(type, ThemeAppearance{dark, NamedColor::pink()});
            const QString where = ThemeType::rawValue(type) + (dark ? QStringLiteral(" dark") : QStringLiteral(" light"));
            // forText and forSymbol take the theme and the raw colour; each result is checked
            // against every backdrop that ReadableColor lists for that theme.
            for (const QColor &plate : ReadableColor::backdrops(theme)) {
                QVERIFY2(ColorContrast::ratio(ReadableColor::forText(theme, colour), plate) >= 4.5, qPrintable(where));
                QVERIFY2(ColorContrast::ratio(ReadableColor::forSymbol(theme, colour), plate) >= 3, qPrintable(where));
            }
        }
    }
    // writingOn takes no theme, so it is checked once per colour, outside the loops.
    const QColor writing = ReadableColor::writingOn(colour);
    QVERIFY2(ColorContrast::ratio(writing, colour) >= 4.5, qPrintable(writing.name()));
    // When white already reads at 4.5:1, white itself must be the choice.
    if (ColorContrast::ratio(NamedColor::white(), colour) >= 4.5)
        QCOMPARE(writing, NamedColor::white());
}

void TestAppThemes::usersAccentHasReadableForms_data()
{
    QTest::addColumn<QColor>("accent");
    // Whether a white symbol or bold label keeps 3:1 on a plate of the accent.
    QTest::addColumn<bool>("whiteOnIt");
    // These flags state for which accents white keeps 3:1; symbolOnUserAccentColor must be exactly
    // white for those rows and only for them.
    QTest::addRow("pink") << NamedColor::pink() << true;
    QTest::addRow("red") << NamedColor::red() << true;
    QTest::addRow("blue") << NamedColor::blue() << true;
    QTest::addRow("purple") << NamedColor::purple() << true;
    QTest::addRow("indigo") << NamedColor::indigo() << true;
    QTest::addRow("pale yellow") << NamedColor::yellow() << false;
    QTest::addRow("mint") << NamedColor::mint() << false;
    QTest::addRow("teal") << NamedColor::teal() << false;
    QTest::addRow("orange") << NamedColor::orange() << false;
    QTest::addRow("green") << NamedColor::green() << false;
}

// The user's accent, in every theme (whatever the theme's own colour), light and dark: its text
// form keeps 4.5:1 and its symbol form 3:1 on the background and surfaces; a symbol or bold label
// on a plate of it stays white where white keeps 3:1 and is dark elsewhere; a badge of it under a
// white symbol is deepened only where white would not keep 3:1.
void TestAppThemes::usersAccentHasReadableForms()
{
    QFETCH(QColor, accent);
    QFETCH(bool, whiteOnIt);
    for (const ThemeType::Value type : ThemeType::allCases()) {
        for (const bool dark : {false, true}) {
            const AppTheme theme = ThemeFactory::create(type, ThemeAppearance{dark, accent});
            const ThemeLook &look = theme.look;
            const QString where = ThemeType::rawValue(type) + (dark ? QStringLiteral(" dark") : QStringLiteral(" light"));
            for (const QColor &plate : ReadableColor::backdrops(theme)) {
                // The user's accent in text and symbol form, checked on every backdrop of every
                // theme and mode.
                QVERIFY2(ColorContrast::ratio(look.userAccentTextColor, plate) >= 4.5, qPrintable(where));
                QVERIFY2(ColorContrast::ratio(look.userAccentSymbolColor, plate) >= 3, qPrintable(where));
            }
            QCOMPARE(look.symbolOnUserAccentColor == NamedColor::white(), whiteOnIt);
            QVERIFY2(ColorContrast::ratio(look.symbolOnUserAccentColor, accent) >= 3, qPrintable(where));
            // The theme's own accent follows the same rule; text of ordinary weight on it keeps 4.5:1.
            QVERIFY2(ColorContrast::ratio(look.symbolOnAccentColor, theme.primaryColor) >= 3, qPrintable(where));
            QVERIFY2(ColorContrast::ratio(look.readableOnAccentColor, theme.primaryColor) >= 4.5, qPrintable(where));
            // Classic's primary is the user's accent, so both on-accent symbols agree. The other
            // themes have fixed primaries, and white is required on them.
            if (type == ThemeType::Classic)
                QCOMPARE(look.symbolOnAccentColor, look.symbolOnUserAccentColor);
            else
                QCOMPARE(look.symbolOnAccentColor, NamedColor::white());
        }
    }
    // underWhite deepens the accent only as far as a white symbol needs.
    const QColor badge = ReadableColor::underWhite(accent);
    QVERIFY2(ColorContrast::ratio(NamedColor::white(), badge) >= 3, qPrintable(badge.name()));
    // The 3.1 threshold leaves a margin: for accents whose white contrast lies between 3 and 3.1,
    // either a deepened or an unchanged badge passes.
    if (ColorContrast::ratio(NamedColor::white(), accent) >= 3.1)
        QCOMPARE(badge.rgb(), accent.rgb());
}

// Runs without a GUI application, since only colours and gadgets are examined.
QTEST_GUILESS_MAIN(TestAppThemes)
#include "tst_appthemes.moc"
