#include "services/theme/NamedColor.h"
#include "services/theme/SystemColor.h"
#include "services/theme/ThemeFactory.h"
#include "services/theme/ThemeType.h"

#include <QTest>

namespace {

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
};

void TestAppThemes::themeTypeRawValues_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("expected"); // -1: no type

    QTest::addRow("classic") << "classic" << int(ThemeType::Classic);
    QTest::addRow("neumorphism") << "neumorphism" << int(ThemeType::Neumorphism);
    QTest::addRow("kawaiiPink") << "kawaiiPink" << int(ThemeType::KawaiiPink);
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
    QCOMPARE(type.has_value(), expected >= 0);
    if (type) {
        QCOMPARE(int(*type), expected);
        QCOMPARE(ThemeType::rawValue(*type), raw);
    }
}

void TestAppThemes::themeTypeOrderAndLabels()
{
    QCOMPARE(ThemeType::allCases(), (QList<ThemeType::Value>{ThemeType::Classic, ThemeType::Neumorphism, ThemeType::KawaiiPink}));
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

    const QColor accent = NamedColor::pink();
    for (const bool dark : {false, true}) {
        const char *mode = dark ? "dark" : "light";
        QTest::addRow("classic %s", mode)
            << int(ThemeType::Classic) << dark << SystemColor::systemBackground(dark)
            << SystemColor::secondarySystemBackground(dark) << accent << SystemColor::label(dark)
            << SystemColor::secondaryLabel(dark) << NamedColor::clear() << faded(NamedColor::black(), 0.1);
        QTest::addRow("neumorphism %s", mode)
            << int(ThemeType::Neumorphism) << dark << QColor(224, 229, 236) << QColor(224, 229, 236)
            << NamedColor::blue() << faded(NamedColor::black(), 0.8) << NamedColor::gray()
            << faded(NamedColor::white(), 0.6) << faded(NamedColor::black(), 0.2);
    }
    QTest::addRow("kawaiiPink light")
        << int(ThemeType::KawaiiPink) << false << QColor::fromRgbF(1.0f, 0.95f, 0.97f)
        << QColor::fromRgbF(1.0f, 0.92f, 0.95f) << NamedColor::pink() << SystemColor::systemPink(false)
        << SystemColor::secondaryLabel(false) << faded(NamedColor::pink(), 0.4) << NamedColor::clear();
    QTest::addRow("kawaiiPink dark keeps its pinks")
        << int(ThemeType::KawaiiPink) << true << SystemColor::systemBackground(true)
        << SystemColor::secondarySystemBackground(true) << NamedColor::pink() << SystemColor::label(true)
        << SystemColor::secondaryLabel(true) << faded(NamedColor::pink(), 0.4) << NamedColor::clear();
}

void TestAppThemes::colours()
{
    QFETCH(int, type);
    QFETCH(bool, dark);
    const AppTheme theme = ThemeFactory::create(ThemeType::Value(type), ThemeAppearance{dark, NamedColor::pink()});
    QCOMPARE(int(theme.themeType), type);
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

    QTest::addRow("classic") << int(ThemeType::Classic) << false << true << false;
    QTest::addRow("neumorphism") << int(ThemeType::Neumorphism) << true << false << false;
    QTest::addRow("kawaiiPink") << int(ThemeType::KawaiiPink) << false << false << true;
}

void TestAppThemes::flags()
{
    QFETCH(int, type);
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
    const NowPlayingConfig config = ThemeFactory::create(ThemeType::Value(type), {}).nowPlayingConfig;
    QTEST(int(config.backgroundStyle), "style");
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
    QCOMPARE(theme.backgroundColor, QColor::fromRgbF(224 / 255.0f, 229 / 255.0f, 236 / 255.0f));
}

void TestAppThemes::onlyPinkThemeHasAWash()
{
    QVERIFY(!ThemeFactory::create(ThemeType::Classic, {}).backgroundGradient);
    QVERIFY(!ThemeFactory::create(ThemeType::Neumorphism, {}).backgroundGradient);
    for (const bool dark : {false, true}) {
        const auto wash = ThemeFactory::create(ThemeType::KawaiiPink, ThemeAppearance{dark, NamedColor::red()}).backgroundGradient;
        QVERIFY(wash);
        QCOMPARE(wash->colors, (QList<QColor>{faded(NamedColor::pink(), 0.1), faded(NamedColor::pink(), 0.2),
                                              faded(NamedColor::purple(), 0.1)}));
        QCOMPARE(wash->start, QPointF(0, 0));
        QCOMPARE(wash->end, QPointF(1, 1));
    }
}

void TestAppThemes::classicPrimaryIsTheAccentColour()
{
    const QColor accent = NamedColor::teal();
    QCOMPARE(ThemeFactory::create(ThemeType::Classic, ThemeAppearance{false, accent}).primaryColor, accent);
    QCOMPARE(ThemeFactory::create(ThemeType::Neumorphism, ThemeAppearance{false, accent}).primaryColor, NamedColor::blue());
    QCOMPARE(ThemeFactory::create(ThemeType::KawaiiPink, ThemeAppearance{false, accent}).primaryColor, NamedColor::pink());
}

QTEST_GUILESS_MAIN(TestAppThemes)
#include "tst_appthemes.moc"
