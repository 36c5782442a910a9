/*
 * Checks the appearance value types. It covers each enum's choice list in order, exact raw-value
 * parsing with a round trip, the cassette styles' pictures and built-in placements, the alignment
 * flags, the theme's separate now-playing enum, and JSON reading and writing of cassette
 * placements. Everything tested is static or a plain value, so no fixture or store is involved.
 * Placement decoding is strict: a single object needs three numeric members, and one bad entry
 * rejects a whole dictionary. Encoding refuses any map holding a number that JSON cannot
 * represent.
 */
#include "services/theme/CassetteConfig.h"
#include "services/theme/CassetteStyle.h"
#include "services/theme/LyricAnimationStyle.h"
#include "services/theme/LyricsAlignment.h"
#include "services/theme/NowPlayingBackgroundStyle.h"
#include "services/theme/NowPlayingConfig.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

using Choices = QList<AppearanceChoice>;

class TestAppearanceValueTypes : public QObject
{
    Q_OBJECT

private slots:
    void casesInOrderWithTheirLabels_data();
    void casesInOrderWithTheirLabels();
    void rawValuesMatchExactly_data();
    void rawValuesMatchExactly();
    void cassettePicturesAndBuiltInPlacements_data();
    void cassettePicturesAndBuiltInPlacements();
    void lyricsAlignmentPlacesLines();
    void themeNowPlayingStyleIsItsOwnType();

    void placementFromJson_data();
    void placementFromJson();
    void placementsDictionary_data();
    void placementsDictionary();
    void placementsThatJsonCannotHoldAreNotEncoded();
    void placementsRoundTrip();
};

// Each expected choice lists the enum case, its raw text, its label, a fourth name and an image
// name, with {} marking an empty field. Comparing whole lists also fixes the order the screens
// show them in.
void TestAppearanceValueTypes::casesInOrderWithTheirLabels_data()
{
    QTest::addColumn<Choices>("choices");
    QTest::addColumn<Choices>("expected");

    QTest::addRow("now-playing background") << NowPlayingBackgroundStyle::choices()
        << Choices{{NowPlayingBackgroundStyle::Blur, "blur", "封面模糊", "drop.fill", {}},
                   {NowPlayingBackgroundStyle::Solid, "solid", "纯色", "rectangle.fill", {}},
                   {NowPlayingBackgroundStyle::Gradient, "gradient", "渐变", "square.stack.3d.up.fill", {}},
                   {NowPlayingBackgroundStyle::CustomColor, "customColor", "自定义颜色", "paintpalette.fill", {}},
                   {NowPlayingBackgroundStyle::CustomImage, "customImage", "自定义图片", "photo.fill", {}},
                   {NowPlayingBackgroundStyle::Clear, "clear", "透明", "square.dashed", {}}};
    QTest::addRow("lyrics alignment") << LyricsAlignment::choices()
        << Choices{{LyricsAlignment::Left, "left", "左对齐", {}, {}},
                   {LyricsAlignment::Center, "center", "居中", {}, {}}};
    QTest::addRow("lyric animation") << LyricAnimationStyle::choices()
        << Choices{{LyricAnimationStyle::Bounce, "bounce", "弹跳", "arrow.up.arrow.down", {}},
                   {LyricAnimationStyle::Fade, "fade", "淡入淡出", "circle.lefthalf.filled", {}},
                   {LyricAnimationStyle::Slide, "slide", "滑动", "arrow.left.arrow.right", {}},
                   {LyricAnimationStyle::Scale, "scale", "缩放", "arrow.up.left.and.arrow.down.right", {}},
                   {LyricAnimationStyle::Typewriter, "typewriter", "下落", "arrow.down", {}}};
    QTest::addRow("cassette") << CassetteStyle::choices()
        << Choices{{CassetteStyle::Default, "default", "经典磁带", {}, "Cassette"},
                   {CassetteStyle::Style1, "style1", "粉色磁带", {}, "Cassette1"},
                   {CassetteStyle::Style2, "style2", "蓝色磁带", {}, "Cassette2"},
                   {CassetteStyle::Style3, "style3", "紫色磁带", {}, "Cassette3"},
                   {CassetteStyle::Style4, "style4", "橙色磁带", {}, "Cassette4"},
                   {CassetteStyle::None, "none", "仅封面", {}, {}}};
}

void TestAppearanceValueTypes::casesInOrderWithTheirLabels()
{
    QFETCH(Choices, choices);
    QFETCH(Choices, expected);
    QCOMPARE(choices, expected);
}

void TestAppearanceValueTypes::rawValuesMatchExactly_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("raw");
    // -1 stands for "no case", which lets one int column serve five different enums.
    QTest::addColumn<int>("expected"); // -1: no case

    QTest::addRow("typewriter") << "animation" << "typewriter" << int(LyricAnimationStyle::Typewriter);
    QTest::addRow("label of typewriter") << "animation" << "下落" << -1;
    QTest::addRow("Blur capitalised") << "background" << "Blur" << -1;
    QTest::addRow("customImage") << "background" << "customImage" << int(NowPlayingBackgroundStyle::CustomImage);
    QTest::addRow("empty background") << "background" << "" << -1;
    QTest::addRow("left") << "alignment" << "left" << int(LyricsAlignment::Left);
    QTest::addRow("right is no case") << "alignment" << "right" << -1;
    QTest::addRow("none") << "cassette" << "none" << int(CassetteStyle::None);
    QTest::addRow("Style1 capitalised") << "cassette" << "Style1" << -1;
    QTest::addRow("image name is no raw value") << "cassette" << "Cassette" << -1;
    QTest::addRow("theme's own clear") << "theme background" << "clear" << int(NowPlayingConfig::Clear);
    QTest::addRow("theme's own gradient") << "theme background" << "gradient" << int(NowPlayingConfig::Gradient);
    // NowPlayingConfig's own style has only four cases, so customColor is not one of them.
    QTest::addRow("theme's own style has no customColor") << "theme background" << "customColor" << -1;
    QTest::addRow("theme's own Solid capitalised") << "theme background" << "Solid" << -1;
}

void TestAppearanceValueTypes::rawValuesMatchExactly()
{
    QFETCH(QString, type);
    QFETCH(QString, raw);
    QFETCH(int, expected);
    std::optional<int> found;
    std::optional<QString> back;
    // Each type uses its own parser and, on a hit, turns the case back into text. The text must
    // equal the input, so matching is exact and case-sensitive: "Blur" and "Style1" miss, and a
    // label or image name never matches.
    if (type == QLatin1String("animation")) {
        if (const auto value = LyricAnimationStyle::fromRawValue(raw))
            found = *value, back = LyricAnimationStyle::rawValue(*value);
    } else if (type == QLatin1String("background")) {
        if (const auto value = NowPlayingBackgroundStyle::fromRawValue(raw))
            found = *value, back = NowPlayingBackgroundStyle::rawValue(*value);
    } else if (type == QLatin1String("alignment")) {
        if (const auto value = LyricsAlignment::fromRawValue(raw))
            found = *value, back = LyricsAlignment::rawValue(*value);
    } else if (type == QLatin1String("theme background")) {
        if (const auto value = NowPlayingConfig::backgroundStyleFromRawValue(raw))
            found = *value, back = NowPlayingConfig::rawValue(*value);
    } else {
        if (const auto value = CassetteStyle::fromRawValue(raw))
            found = *value, back = CassetteStyle::rawValue(*value);
    }
    QCOMPARE(found.value_or(-1), expected);
    // back is set only on a hit, so a miss is checked through the -1 alone.
    if (back)
        QCOMPARE(*back, raw);
}

void TestAppearanceValueTypes::cassettePicturesAndBuiltInPlacements_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("imageName"); // empty: no picture
    QTest::addColumn<CassetteConfig>("placement");

    // A placement is scale, horizontal offset and vertical offset. Every drawn cassette has
    // offsetX 0, while None fills the cover at scale 1 with no shift.
    QTest::addRow("default") << int(CassetteStyle::Default) << "Cassette" << CassetteConfig{0.18, 0, -0.2};
    QTest::addRow("style1") << int(CassetteStyle::Style1) << "Cassette1" << CassetteConfig{0.25, 0, -0.15};
    QTest::addRow("style2") << int(CassetteStyle::Style2) << "Cassette2" << CassetteConfig{0.22, 0, -0.1};
    QTest::addRow("style3") << int(CassetteStyle::Style3) << "Cassette3" << CassetteConfig{0.24, 0, -0.12};
    QTest::addRow("style4") << int(CassetteStyle::Style4) << "Cassette4" << CassetteConfig{0.23, 0, -0.14};
    QTest::addRow("none: the whole cover, unmoved") << int(CassetteStyle::None) << "" << CassetteConfig{1, 0, 0};
}

void TestAppearanceValueTypes::cassettePicturesAndBuiltInPlacements()
{
    QFETCH(int, style);
    QFETCH(QString, imageName);
    QFETCH(CassetteConfig, placement);
    const auto value = CassetteStyle::Value(style);
    QCOMPARE(CassetteStyle::imageName(value).value_or(QString()), imageName);
    // An empty expected name means no picture at all, so the optional must be empty and not hold
    // an empty string.
    QCOMPARE(CassetteStyle::imageName(value).has_value(), !imageName.isEmpty());
    QCOMPARE(CassetteStyle::defaultConfig(value), placement);
    // A default-constructed CassetteConfig equals the Default style's placement {0.18, 0, -0.2}.
    QCOMPARE(CassetteConfig(), CassetteStyle::defaultConfig(CassetteStyle::Default));
}

void TestAppearanceValueTypes::lyricsAlignmentPlacesLines()
{
    QCOMPARE(LyricsAlignment::textAlignment(LyricsAlignment::Left), Qt::Alignment(Qt::AlignLeft));
    QCOMPARE(LyricsAlignment::frameAlignment(LyricsAlignment::Left), Qt::Alignment(Qt::AlignLeft));
    // Center maps to horizontal centring only, for both the text and the frame.
    QCOMPARE(LyricsAlignment::textAlignment(LyricsAlignment::Center), Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(LyricsAlignment::frameAlignment(LyricsAlignment::Center), Qt::Alignment(Qt::AlignHCenter));
}

void TestAppearanceValueTypes::themeNowPlayingStyleIsItsOwnType()
{
    // The theme's enum shares some raw values and labels with NowPlayingBackgroundStyle but is
    // distinct: its Clear reads 跟随系统 where the other reads 透明, and its list holds only Blur,
    // Solid, Gradient and Clear.
    QCOMPARE(NowPlayingConfig::displayName(NowPlayingConfig::Clear), QStringLiteral("跟随系统"));
    QCOMPARE(NowPlayingBackgroundStyle::displayName(NowPlayingBackgroundStyle::Clear), QStringLiteral("透明"));
    QCOMPARE(NowPlayingConfig::rawValue(NowPlayingConfig::Gradient), QStringLiteral("gradient"));
    QCOMPARE(NowPlayingConfig::displayName(NowPlayingConfig::Blur), QStringLiteral("封面模糊"));
    QCOMPARE(NowPlayingConfig::allBackgroundStyles(),
             (QList<NowPlayingConfig::NowPlayingBackgroundStyle>{NowPlayingConfig::Blur, NowPlayingConfig::Solid,
                                                                 NowPlayingConfig::Gradient, NowPlayingConfig::Clear}));
}

// fromJson needs scale, offsetX and offsetY as JSON numbers. Integers count, and key order and
// extra keys do not matter, but a missing key, a string or a null rejects the object.
void TestAppearanceValueTypes::placementFromJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<CassetteConfig>("expected");

    QTest::addRow("all three") << QByteArray(R"({"scale":0.3,"offsetX":-0.1,"offsetY":0.25})") << true
                               << CassetteConfig{0.3, -0.1, 0.25};
    QTest::addRow("integers are numbers") << QByteArray(R"({"scale":1,"offsetX":0,"offsetY":0})") << true
                                          << CassetteConfig{1, 0, 0};
    QTest::addRow("extra member ignored") << QByteArray(R"({"offsetY":-0.2,"scale":0.2,"offsetX":0,"tilt":4})")
                                          << true << CassetteConfig{0.2, 0, -0.2};
    QTest::addRow("offsetY missing") << QByteArray(R"({"scale":0.2,"offsetX":0})") << false << CassetteConfig{};
    QTest::addRow("number as text") << QByteArray(R"({"scale":"0.2","offsetX":0,"offsetY":0})") << false
                                    << CassetteConfig{};
    QTest::addRow("null member") << QByteArray(R"({"scale":null,"offsetX":0,"offsetY":0})") << false
                                 << CassetteConfig{};
}

void TestAppearanceValueTypes::placementFromJson()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, decodes);
    const auto config = CassetteConfig::fromJson(QJsonDocument::fromJson(json).object());
    QCOMPARE(config.has_value(), decodes);
    if (config)
        QTEST(*config, "expected");
}

// decodeDictionary takes raw bytes and does not check keys against style names. An undecodable
// entry, a non-object entry, a top-level array, non-JSON text or empty input gives no result at
// all instead of a partial map.
void TestAppearanceValueTypes::placementsDictionary_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("entries"); // -1: the document does not decode

    QTest::addRow("one style") << QByteArray(R"({"style1":{"scale":0.3,"offsetX":0,"offsetY":-0.1}})") << 1;
    QTest::addRow("empty object") << QByteArray("{}") << 0;
    QTest::addRow("key need not be a style") << QByteArray(R"({"retro":{"scale":0.3,"offsetX":0,"offsetY":0}})") << 1;
    QTest::addRow("one bad entry spoils all")
        << QByteArray(R"({"style1":{"scale":0.3,"offsetX":0,"offsetY":-0.1},"style2":{"scale":0.3,"offsetX":0}})") << -1;
    QTest::addRow("entry not an object") << QByteArray(R"({"style1":0.3})") << -1;
    QTest::addRow("array") << QByteArray(R"([{"scale":0.3,"offsetX":0,"offsetY":0}])") << -1;
    QTest::addRow("not json") << QByteArray("scale=0.3") << -1;
    QTest::addRow("empty bytes") << QByteArray() << -1;
}

void TestAppearanceValueTypes::placementsDictionary()
{
    QFETCH(QByteArray, json);
    QFETCH(int, entries);
    const auto configs = CassetteConfig::decodeDictionary(json);
    QCOMPARE(configs ? int(configs->size()) : -1, entries);
}

void TestAppearanceValueTypes::placementsThatJsonCannotHoldAreNotEncoded()
{
    // Neither NaN nor infinity has a JSON form, so the whole map is refused even though style1
    // alone would encode.
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        const QMap<QString, CassetteConfig> configs{{QStringLiteral("style1"), CassetteConfig{0.3, 0, 0}},
                                                    {QStringLiteral("style2"), CassetteConfig{0.3, bad, 0}}};
        QVERIFY(!CassetteConfig::encodeDictionary(configs));
    }
}

void TestAppearanceValueTypes::placementsRoundTrip()
{
    const QMap<QString, CassetteConfig> configs{{QStringLiteral("style3"), CassetteConfig{0.5, -0.5, 0.125}},
                                                {QStringLiteral("none"), CassetteConfig{0.1, 0.2, -0.3}}};
    const auto json = CassetteConfig::encodeDictionary(configs);
    QVERIFY(json);
    // Encoding then decoding gives back an equal map, here with negative and fractional offsets
    // and a "none" key.
    QCOMPARE(CassetteConfig::decodeDictionary(*json), configs);
    // An empty map encodes to the two bytes {}, not to no result.
    QCOMPARE(CassetteConfig::encodeDictionary({}), QByteArray("{}"));
}

// Runs without a GUI, since these value types need no application palette or window.
QTEST_GUILESS_MAIN(TestAppearanceValueTypes)
#include "tst_appearancevaluetypes.moc"
