/*
 * Tests ParametricEqualizer, which filters interleaved float samples in place with ten bands plus
 * a global gain. Helpers build parameters with every band at its centre frequency, 0 dB and not
 * bypassed, and run a fresh equalizer over a copy of the samples in blocks. Gains are measured
 * with ToneAnalyzer on sines or pink noise after a half-second settle. Other tests demand
 * bit-exact pass-through when nothing is active, identical output regardless of channel layout or
 * block size, and no clicks when parameters change mid-stream, judged by the largest second
 * difference. Each test sets parameters, prepares a rate and channel count, then processes blocks.
 */
#include "platform/audio/ParametricEqualizer.h"
#include "support/ToneAnalyzer.h"
#include "support/TestSignal.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// At this rate the half-second settle is 22050 samples.
constexpr double kRate = 44100.0;
// One centre per band, indexed by band number, so its length must match kBandCount.
constexpr std::array<float, 10> kFrequencies{32, 64, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

ParametricEqualizer::Parameters flatParameters()
{
    ParametricEqualizer::Parameters parameters;
    for (int b = 0; b < ParametricEqualizer::kBandCount; ++b)
        parameters.bands[b] = {kFrequencies[b], 1.0f, 0.0f, false};
    return parameters;
}

ParametricEqualizer::Parameters withBand(int band, float gainDb)
{
    ParametricEqualizer::Parameters parameters = flatParameters();
    parameters.bands[band].gainDb = gainDb;
    return parameters;
}

// Runs the samples through a fresh equalizer in blocks as an audio thread would.
std::vector<float> processed(const ParametricEqualizer::Parameters &parameters, std::vector<float> samples,
                             int channels = 1, double rate = kRate, std::size_t blockFrames = 512)
{
    ParametricEqualizer equalizer;
    equalizer.setParameters(parameters);
    equalizer.prepare(AudioFormat{static_cast<int>(rate), channels});
    // Frames are samples divided by channels. The last block is cut short by min; for example,
    // 9000 frames in blocks of 4096 run as 4096, 4096 and 808.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    for (std::size_t first = 0; first < frames; first += blockFrames)
        equalizer.process(samples.data() + first * static_cast<std::size_t>(channels),
                          std::min(blockFrames, frames - first));
    // samples was taken by value, so the caller's vector stays dry and the filtered copy is
    // returned.
    return samples;
}

// Leaves out the first half second, in which the filters settle.
std::vector<double> settled(const std::vector<float> &mono)
{
    // This skips samples, not frames, so it is only correct for mono input.
    const auto skip = static_cast<std::ptrdiff_t>(kRate / 2);
    return {mono.begin() + skip, mono.end()};
}

double maxSecondDifference(const std::vector<float> &s, std::size_t from, std::size_t to)
{
    double largest = 0;
    // The loop starts at 2 so that s[n - 2] exists. For a sine of amplitude A the value is 2A(1 -
    // cos(2πf/rate)); a 0.2 amplitude 1 kHz tone gives about 0.004.
    for (std::size_t n = std::max<std::size_t>(from, 2); n < to; ++n)
        largest = std::max(largest, std::abs(double(s[n]) - 2.0 * s[n - 1] + s[n - 2]));
    return largest;
}

} // namespace

class TestParametricEqualizer : public QObject
{
    Q_OBJECT

private slots:
    void boostedBandRaisesItsCentreAndSparesThreeOctavesAway_data();
    void boostedBandRaisesItsCentreAndSparesThreeOctavesAway();
    void pinkNoiseShowsTheBoostOnlyAroundTheBand();
    void globalGainShiftsEveryFrequency_data();
    void globalGainShiftsEveryFrequency();
    void offBandsLeaveSamplesBitExact_data();
    void offBandsLeaveSamplesBitExact();
    void everyChannelLayoutFiltersAlike_data();
    void everyChannelLayoutFiltersAlike();
    void blockSizeDoesNotChangeTheResult_data();
    void blockSizeDoesNotChangeTheResult();
    void changingGainsWhilePlayingDoesNotClick_data();
    void changingGainsWhilePlayingDoesNotClick();
    void bandReturningFromZeroJoinsSmoothly();
    void switchingOffEndsInBitExactPassThrough();
};

void TestParametricEqualizer::boostedBandRaisesItsCentreAndSparesThreeOctavesAway_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<double>("probeHz");
    QTest::addColumn<double>("expectedDb");

    for (int b = 0; b < ParametricEqualizer::kBandCount; ++b) {
        const double centre = kFrequencies[b];
        QTest::addRow("%g Hz band at its centre", centre) << b << centre << 6.0;
        // Three octaves is a factor of 8. Centres up to 2000 Hz are probed above, so 2000 becomes
        // 16000. Higher centres are probed below, so 4000 becomes 500, since 32000 would exceed
        // the 22050 Hz Nyquist limit.
        const double away = centre <= 2000 ? centre * 8 : centre / 8;
        QTest::addRow("%g Hz band at %g Hz", centre, away) << b << away << 0.0;
    }
}

void TestParametricEqualizer::boostedBandRaisesItsCentreAndSparesThreeOctavesAway()
{
    QFETCH(int, band);
    QFETCH(double, probeHz);
    QFETCH(double, expectedDb);

    const ToneAnalyzer analyzer(kRate, 32768);
    const std::vector<float> tone = TestSignal::sine(probeHz, 0.25, kRate, static_cast<std::size_t>(kRate * 2));
    const std::vector<float> out = processed(withBand(band, 6.0f), tone);

    // Subtracting the dry level from the wet level cancels the tone's own level and leaves the
    // band's gain.
    const double gain = analyzer.toneLevelDb(settled(out), probeHz) - analyzer.toneLevelDb(settled(tone), probeHz);
    QVERIFY2(std::abs(gain - expectedDb) <= 0.5, qPrintable(QStringLiteral("measured %1 dB").arg(gain)));
}

void TestParametricEqualizer::pinkNoiseShowsTheBoostOnlyAroundTheBand()
{
    const ToneAnalyzer analyzer(kRate, 8192);
    const std::vector<float> noise = TestSignal::pinkNoise(0.5, static_cast<std::size_t>(kRate * 4));
    const std::vector<double> dry = settled(noise);
    const std::vector<double> wet = settled(processed(withBand(5, 6.0f), noise));

    // Band 5 is centred at 1000 Hz; 125 and 8000 Hz are three octaves away on either side.
    QVERIFY(std::abs(analyzer.gainDb(dry, wet, 1000) - 6.0) <= 0.5);
    QVERIFY(std::abs(analyzer.gainDb(dry, wet, 125)) <= 0.5);
    QVERIFY(std::abs(analyzer.gainDb(dry, wet, 8000)) <= 0.5);
    // Half an octave out the boost is partly there: the band has width, it is not a spike.
    const double side = analyzer.gainDb(dry, wet, 1000 * std::sqrt(2.0));
    QVERIFY2(side > 1.0 && side < 5.0, qPrintable(QString::number(side)));
}

void TestParametricEqualizer::globalGainShiftsEveryFrequency_data()
{
    QTest::addColumn<float>("globalGainDb");
    QTest::addRow("+6 dB") << 6.0f;
    QTest::addRow("-12 dB") << -12.0f;
    QTest::addRow("+2.5 dB") << 2.5f;
}

void TestParametricEqualizer::globalGainShiftsEveryFrequency()
{
    QFETCH(float, globalGainDb);

    ParametricEqualizer::Parameters shaped = flatParameters();
    // Band gains are fixed and only the global gain differs between the two runs, so the tight
    // 0.05 dB limit shows the global gain is flat across the spectrum.
    const std::array<float, 10> rock{5, 4, 3, 1, -1, 0, 2, 3, 4, 4};
    for (int b = 0; b < ParametricEqualizer::kBandCount; ++b)
        shaped.bands[b].gainDb = rock[b];
    ParametricEqualizer::Parameters shifted = shaped;
    shifted.globalGainDb = globalGainDb;

    const ToneAnalyzer analyzer(kRate, 8192);
    // The same noise goes through both runs, so only the parameters differ.
    const std::vector<float> noise = TestSignal::pinkNoise(0.1, static_cast<std::size_t>(kRate * 3));
    const std::vector<double> base = settled(processed(shaped, noise));
    const std::vector<double> moved = settled(processed(shifted, noise));
    for (double probe : {40.0, 300.0, 1000.0, 5000.0, 15000.0})
        QVERIFY2(std::abs(analyzer.gainDb(base, moved, probe) - globalGainDb) <= 0.05, qPrintable(QString::number(probe)));
}

void TestParametricEqualizer::offBandsLeaveSamplesBitExact_data()
{
    QTest::addColumn<ParametricEqualizer::Parameters>("parameters");
    QTest::addColumn<double>("rate");

    ParametricEqualizer::Parameters bypassed = flatParameters();
    // Each bypassed band keeps its 9 dB gain, which must have no effect.
    for (auto &band : bypassed.bands) {
        band.gainDb = 9.0f;
        band.bypass = true;
    }
    QTest::addRow("every band bypassed with its gain set") << bypassed << kRate;
    QTest::addRow("every gain 0 dB") << flatParameters() << kRate;
    // 16 kHz is above 0.45 × 32 kHz: as a filter it would be unstable, so it is left out.
    QTest::addRow("16 kHz band in a 32 kHz stream") << withBand(9, 12.0f) << 32000.0;
    // 0.45 × 35555 is 15999.75, just below 16000, so the band is still left out.
    QTest::addRow("16 kHz band just above 0.45 of the rate") << withBand(9, 12.0f) << 35555.0;
    // Refused as a whole: the parameters in force (flat) stay.
    ParametricEqualizer::Parameters notANumber = withBand(5, 6.0f);
    notANumber.globalGainDb = std::numeric_limits<float>::quiet_NaN();
    QTest::addRow("global gain not a number is refused") << notANumber << kRate;
    ParametricEqualizer::Parameters infinite = withBand(5, 6.0f);
    // Infinity is refused like NaN. The 6 dB band in the same parameters is dropped with it, so
    // the output equals the input.
    infinite.globalGainDb = std::numeric_limits<float>::infinity();
    QTest::addRow("infinite global gain is refused") << infinite << kRate;
}

void TestParametricEqualizer::offBandsLeaveSamplesBitExact()
{
    QFETCH(ParametricEqualizer::Parameters, parameters);
    QFETCH(double, rate);

    const std::vector<float> noise = TestSignal::pinkNoise(0.9, 20000, 2);
    const std::vector<float> out = processed(parameters, noise, 2, rate);
    // memcmp compares raw bits, so even a rounding difference or a -0 in place of 0 would fail.
    QCOMPARE(std::memcmp(out.data(), noise.data(), noise.size() * sizeof(float)), 0);
}

void TestParametricEqualizer::everyChannelLayoutFiltersAlike_data()
{
    QTest::addColumn<int>("channels");
    QTest::addRow("stereo") << 2;
    QTest::addRow("three channels") << 3;
    QTest::addRow("5.1") << 6;
}

void TestParametricEqualizer::everyChannelLayoutFiltersAlike()
{
    QFETCH(int, channels);

    ParametricEqualizer::Parameters parameters = withBand(0, 8.0f);
    parameters.bands[4].gainDb = -5.0f;
    parameters.bands[8].gainDb = 3.0f;
    const std::vector<float> mono = TestSignal::pinkNoise(0.5, 5000, 1, 7);
    const std::vector<float> monoOut = processed(parameters, mono);

    // The same signal in the first channel, silence in the others: no channel bleeds into another.
    std::vector<float> wide(mono.size() * static_cast<std::size_t>(channels), 0.0f);
    for (std::size_t n = 0; n < mono.size(); ++n)
        wide[n * static_cast<std::size_t>(channels)] = mono[n];
    const std::vector<float> wideOut = processed(parameters, wide, channels);

    for (std::size_t n = 0; n < mono.size(); ++n) {
        // The comparison is exact with no tolerance, so the first channel must run the same
        // arithmetic as mono.
        QCOMPARE(wideOut[n * static_cast<std::size_t>(channels)], monoOut[n]);
        for (int c = 1; c < channels; ++c)
            QCOMPARE(wideOut[n * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)], 0.0f);
    }
}

void TestParametricEqualizer::blockSizeDoesNotChangeTheResult_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("blockFrames");
    for (int channels : {1, 2, 3}) {
        // Blocks of 1, 2, 3 and 7 do not divide 9000 evenly, which leaves odd-sized last blocks.
        // 4096 covers the large-block case.
        for (int block : {1, 2, 3, 7, 4096})
            QTest::addRow("%d channels, blocks of %d", channels, block) << channels << block;
    }
}

void TestParametricEqualizer::blockSizeDoesNotChangeTheResult()
{
    QFETCH(int, channels);
    QFETCH(int, blockFrames);

    ParametricEqualizer::Parameters parameters = flatParameters();
    const std::array<float, 10> gains{6, 0, -3, 2, 0, 4, -6, 1, 5, 2};
    for (int b = 0; b < ParametricEqualizer::kBandCount; ++b)
        parameters.bands[b].gainDb = gains[b];
    parameters.globalGainDb = -2.0f;
    const std::vector<float> noise = TestSignal::pinkNoise(0.5, 9000, channels, 3);

    // Passing noise.size() as the block size makes one call cover every frame, since it is at
    // least the frame count.
    const std::vector<float> whole = processed(parameters, noise, channels, kRate, noise.size());
    const std::vector<float> pieces =
        processed(parameters, noise, channels, kRate, static_cast<std::size_t>(blockFrames));
    // Exact equality means coefficients and filter state must not depend on where blocks begin and
    // end.
    QVERIFY(whole == pieces);
}

void TestParametricEqualizer::changingGainsWhilePlayingDoesNotClick_data()
{
    QTest::addColumn<ParametricEqualizer::Parameters>("before");
    QTest::addColumn<ParametricEqualizer::Parameters>("after");

    QTest::addRow("band from 0 to +12 dB") << flatParameters() << withBand(5, 12.0f);
    QTest::addRow("band from +12 to -12 dB") << withBand(5, 12.0f) << withBand(5, -12.0f);
    QTest::addRow("band from +12 to 0 dB") << withBand(5, 12.0f) << flatParameters();
    ParametricEqualizer::Parameters loud = withBand(5, 6.0f);
    loud.globalGainDb = 12.0f;
    QTest::addRow("global gain up by 12 dB") << withBand(5, 6.0f) << loud;
}

void TestParametricEqualizer::changingGainsWhilePlayingDoesNotClick()
{
    QFETCH(ParametricEqualizer::Parameters, before);
    QFETCH(ParametricEqualizer::Parameters, after);

    // A 1 kHz tone: its smooth waveform has small second differences; a click (history thrown
    // away, a band cut out) is a jump many times larger.
    constexpr std::size_t block = 512;
    // The tone runs for 40 blocks of 512 samples, and the parameters change at the start of block
    // 20.
    std::vector<float> tone = TestSignal::sine(1000, 0.2, kRate, block * 40);
    ParametricEqualizer equalizer;
    equalizer.setParameters(before);
    equalizer.prepare(AudioFormat{static_cast<int>(kRate), 1});
    for (std::size_t first = 0; first < tone.size(); first += block) {
        if (first == block * 20)
            equalizer.setParameters(after);
        equalizer.process(tone.data() + first, block);
    }

    const double steadyBefore = maxSecondDifference(tone, block * 10, block * 20);
    const double steadyAfter = maxSecondDifference(tone, block * 30, block * 40);
    // The window around the change starts 8 samples before it, so the first filtered samples after
    // the swap are compared with the samples before it.
    const double aroundChange = maxSecondDifference(tone, block * 20 - 8, block * 22);
    // Twice the larger steady value is allowed, since the tone's level changes across the swap.
    QVERIFY2(aroundChange <= 2.0 * std::max(steadyBefore, steadyAfter),
             qPrintable(QStringLiteral("%1 vs %2 / %3").arg(aroundChange).arg(steadyBefore).arg(steadyAfter)));
}

void TestParametricEqualizer::bandReturningFromZeroJoinsSmoothly()
{
    // While a band sits at 0 dB it is not computed; when it comes back its history must be the
    // signal's, not what it held before it went idle.
    constexpr std::size_t block = 256;
    std::vector<float> tone = TestSignal::sine(1000, 0.2, kRate, block * 60);
    ParametricEqualizer equalizer;
    equalizer.setParameters(withBand(5, 12.0f));
    equalizer.prepare(AudioFormat{static_cast<int>(kRate), 1});
    // The schedule is 12 dB for blocks 0 to 9, flat for blocks 10 to 29 (band idle), then 0.5 dB
    // from block 30 on.
    for (std::size_t first = 0; first < tone.size(); first += block) {
        if (first == block * 10)
            equalizer.setParameters(flatParameters());
        if (first == block * 30 + 0)
            equalizer.setParameters(withBand(5, 0.5f));
        equalizer.process(tone.data() + first, block);
    }
    const double steady = maxSecondDifference(tone, block * 40, block * 60);
    // Only 10% above steady is allowed, because a 0.5 dB band barely changes the waveform; stale
    // history would stand out.
    QVERIFY(maxSecondDifference(tone, block * 30 - 4, block * 32) <= 1.1 * steady);
}

void TestParametricEqualizer::switchingOffEndsInBitExactPassThrough()
{
    // Off while sounding: the band rings out as a 0 dB filter, then the samples pass untouched.
    constexpr std::size_t block = 512;
    std::vector<float> noise = TestSignal::pinkNoise(0.5, block * 100, 2, 11);
    const std::vector<float> original = noise;
    ParametricEqualizer::Parameters on = withBand(0, 12.0f);
    on.bands[6].gainDb = -9.0f;
    ParametricEqualizer::Parameters off = on;
    for (auto &band : off.bands)
        band.bypass = true;

    ParametricEqualizer equalizer;
    equalizer.setParameters(on);
    equalizer.prepare(AudioFormat{static_cast<int>(kRate), 2});
    for (std::size_t first = 0; first < block * 100; first += block) {
        if (first == block * 10)
            equalizer.setParameters(off);
        // Offsets double because the stream is interleaved stereo.
        equalizer.process(noise.data() + first * 2, block);
    }
    // Once the bypassed bands have rung out, none is still active.
    QCOMPARE(equalizer.activeBandCount(), 0);
    // The last half second is (51200 - 22050) × 2 = 58300 samples in, counted in interleaved
    // stereo samples.
    const std::size_t lastHalfSecond = (block * 100 - static_cast<std::size_t>(kRate / 2)) * 2;
    QCOMPARE(std::memcmp(noise.data() + lastHalfSecond, original.data() + lastHalfSecond,
                         (noise.size() - lastHalfSecond) * sizeof(float)),
             0);
}

QTEST_GUILESS_MAIN(TestParametricEqualizer)
#include "tst_parametricequalizer.moc"
