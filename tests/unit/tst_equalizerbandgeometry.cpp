/*
 * Checks the mapping between a band slider's pointer height, its knob position, its fill bar and
 * the gain in decibels, plus the two label formatters on EqualizerViewModel. Each _data function
 * lists rows, and the matching slot fetches them and compares the static helpers' results. The
 * slider spans -12 to +12 dB over its full height, with 0 dB at the middle.
 */
#include "viewmodels/nowplaying/EqualizerBandGeometry.h"
#include "viewmodels/nowplaying/EqualizerViewModel.h"

#include <QTest>

#include <limits>

using namespace Qt::Literals::StringLiterals;

class TestEqualizerBandGeometry : public QObject
{
    Q_OBJECT

private slots:
    void pointerHeightGivesGain_data();
    void pointerHeightGivesGain();
    void knobAndFillFollowTheGain_data();
    void knobAndFillFollowTheGain();
    void gainLabel_data();
    void gainLabel();
    void preampLabel_data();
    void preampLabel();
};

void TestEqualizerBandGeometry::pointerHeightGivesGain_data()
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("height");
    QTest::addColumn<std::optional<float>>("gain");

    // Gain falls linearly from +12 at y = 0 to -12 at y = height: for y = 40 of 160 it is 12 - 24
    // * 40 / 160 = 6.
    QTest::addRow("top edge") << 0.0 << 160.0 << std::optional<float>(12);
    QTest::addRow("a quarter down") << 40.0 << 160.0 << std::optional<float>(6);
    QTest::addRow("zero line") << 80.0 << 160.0 << std::optional<float>(0);
    QTest::addRow("three quarters") << 120.0 << 160.0 << std::optional<float>(-6);
    QTest::addRow("bottom edge") << 160.0 << 160.0 << std::optional<float>(-12);
    // A pointer outside the area is clamped to the nearest end rather than refused.
    QTest::addRow("above the area") << -50.0 << 160.0 << std::optional<float>(12);
    QTest::addRow("below the area") << 500.0 << 160.0 << std::optional<float>(-12);
    // A height of zero or less, or NaN on either input, yields an empty optional, meaning there is
    // no gain to write.
    QTest::addRow("a collapsed area writes nothing") << 0.0 << 0.0 << std::optional<float>();
    QTest::addRow("a negative height writes nothing") << 0.0 << -4.0 << std::optional<float>();
    QTest::addRow("height not a number") << 10.0 << nan << std::optional<float>();
    QTest::addRow("pointer not a number") << nan << 160.0 << std::optional<float>();
}

void TestEqualizerBandGeometry::pointerHeightGivesGain()
{
    QFETCH(double, y);
    QFETCH(double, height);
    QFETCH(std::optional<float>, gain);
    QCOMPARE(EqualizerBandGeometry::gainAt(y, height), gain);
}

void TestEqualizerBandGeometry::knobAndFillFollowTheGain_data()
{
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("knobY");
    QTest::addColumn<double>("fill");
    // A 160-point area: the zero line at 80.
    QTest::addRow("zero") << 0.0 << 80.0 << 0.0;
    QTest::addRow("top") << 12.0 << 0.0 << 80.0;
    // The knob sits (12 - gain) / 24 of the height down: (12 + 0.3) / 24 * 160 = 82. The fill runs
    // from the zero line: 0.3 / 24 * 160 = 2 points.
    QTest::addRow("a small cut") << -0.3 << 82.0 << 2.0;
    // -30 is clamped to -12 first, so the knob lands on the bottom edge and the fill is the full
    // half height of 80.
    QTest::addRow("beyond the range") << -30.0 << 160.0 << 80.0;
}

void TestEqualizerBandGeometry::knobAndFillFollowTheGain()
{
    QFETCH(double, gain);
    QFETCH(double, knobY);
    QFETCH(double, fill);
    QCOMPARE(EqualizerBandGeometry::knobY(gain, 160), knobY);
    QCOMPARE(EqualizerBandGeometry::fillLength(gain, 160), fill);
    // The pointer rule is the knob rule turned round.
    QCOMPARE(EqualizerBandGeometry::gainAt(knobY, 160).value(), float(qBound(-12.0, gain, 12.0)));
}

void TestEqualizerBandGeometry::gainLabel_data()
{
    QTest::addColumn<double>("gain");
    QTest::addColumn<QString>("text");
    QTest::addRow("zero") << 0.0 << u"+0"_s;
    QTest::addRow("boost") << 3.4 << u"+3"_s;
    // Rounding to a whole decibel keeps the sign of the unrounded gain, so -0.3 shows as -0 and
    // not +0.
    QTest::addRow("small cut keeps its sign") << -0.3 << u"-0"_s;
    QTest::addRow("full cut") << -12.0 << u"-12"_s;
}

void TestEqualizerBandGeometry::gainLabel()
{
    QFETCH(double, gain);
    QFETCH(QString, text);
    QCOMPARE(EqualizerViewModel::gainText(gain), text);
}

void TestEqualizerBandGeometry::preampLabel_data()
{
    QTest::addColumn<double>("gain");
    QTest::addColumn<QString>("text");
    QTest::addRow("none") << 0.0 << u"+0.0 dB"_s;
    // Negative zero reads as +0.0, while -0.04 in the last row keeps its minus. The sign therefore
    // follows whether the value is below zero, not its sign bit.
    QTest::addRow("none, stored with a minus") << -0.0 << u"+0.0 dB"_s;
    QTest::addRow("cut") << -3.5 << u"-3.5 dB"_s;
    QTest::addRow("full boost") << 12.0 << u"+12.0 dB"_s;
    QTest::addRow("rounded to a tenth") << -3.46 << u"-3.5 dB"_s;
    // One decimal place: 11.96 rounds to 12.0 and -3.46 to -3.5.
    QTest::addRow("rounded up to a whole") << 11.96 << u"+12.0 dB"_s;
    QTest::addRow("small cut keeps its sign") << -0.04 << u"-0.0 dB"_s;
}

void TestEqualizerBandGeometry::preampLabel()
{
    QFETCH(double, gain);
    QFETCH(QString, text);
    QCOMPARE(EqualizerViewModel::decibelText(gain), text);
}

QTEST_GUILESS_MAIN(TestEqualizerBandGeometry)
#include "tst_equalizerbandgeometry.moc"
