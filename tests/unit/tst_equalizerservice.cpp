/*
 * Exercises EqualizerService: its preset table; how it reads, clamps and writes back the stored
 * switch, preset, ten band gains and preamp; how setters announce and save changes; and what its
 * ParametricEqualizer unit does to real samples. Each case builds the service on a fresh
 * TestHome's DefaultsStore, often reopening the store to see what was written. Saves are checked
 * with QTRY because writes land on a later event-loop turn. Sound checks run test signals through
 * heard() and compare tone levels from ToneAnalyzer once the first half second is dropped.
 */
#include "platform/DefaultsStore.h"
#include "services/equalizer/EqualizerPresetTable.h"
#include "services/equalizer/EqualizerService.h"
#include "support/ToneAnalyzer.h"
#include "support/TestHome.h"
#include "support/TestSignal.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

using Preset = EqualizerService::EqualizerPreset;
using Gains = QList<float>;

namespace {

// Sample rate for every generated signal and for the format the unit is prepared with.
constexpr double kRate = 44100.0;

// The preset's ten table gains as a list, so they compare directly with bands().
Gains row(Preset preset)
{
    const auto values = EqualizerPresetTable::bandValues(preset);
    return Gains(values.begin(), values.end());
}

// Gains in the form the store keeps them, a list of doubles. Used both to seed stores and to
// compare what was written back.
QVariantList stored(const Gains &gains)
{
    QVariantList list;
    for (float gain : gains)
        list.append(static_cast<double>(gain));
    return list;
}

// What the listener gets from the service's unit for these samples, played from the start.
std::vector<float> heard(EqualizerService &service, std::vector<float> samples, int channels = 1)
{
    // samples is taken by value, so the caller's vector stays untouched for comparison while the
    // unit works on this copy in place.
    ParametricEqualizer &unit = *service.equalizer();
    // prepare runs on every call, so each call processes its samples in the format it asks for,
    // mono or interleaved stereo.
    unit.prepare(AudioFormat{static_cast<int>(kRate), channels});
    // process takes a frame count, not a sample count: 40000 interleaved stereo samples are 20000
    // frames.
    unit.process(samples.data(), samples.size() / static_cast<std::size_t>(channels));
    return samples;
}

std::vector<double> afterSettling(const std::vector<float> &mono)
{
    // Drops the first kRate / 2 = 22050 samples, half a second, so levels are measured past the
    // signal's start. It also widens the samples to double for the analyzer.
    return {mono.begin() + static_cast<std::ptrdiff_t>(kRate / 2), mono.end()};
}

} // namespace

class TestEqualizerService : public QObject
{
    Q_OBJECT

private slots:
    void presetsCarryTheirNamesAndGains_data();
    void presetsCarryTheirNamesAndGains();
    void presetGridKeepsTheTableOrder();
    void presetRawValuesMatchExactly_data();
    void presetRawValuesMatchExactly();
    void startUpReadsTheStoreAndWritesItBack_data();
    void startUpReadsTheStoreAndWritesItBack();
    void movingABandMakesThePresetCustom();
    void choosingCustomKeepsTheGains();
    void choosingThePresetAgainReloadsItsGains();
    void resetKeepsTheSwitch();
    void everyAssignmentIsAnnouncedAndSaved();
    void settersKeepGainsInTheSliderRange_data();
    void settersKeepGainsInTheSliderRange();
    void settingsSurviveARestart();
    void unitFollowsTheSettings();
    void switchOffPassesSoundBitExact();
    void updatesAreLogged();
};

void TestEqualizerService::presetsCarryTheirNamesAndGains_data()
{
    QTest::addColumn<Preset>("preset");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("description");
    QTest::addColumn<Gains>("gains");

    // Each row ties a preset to its stored raw value, shown name, icon name, description and ten
    // band gains, lowest band first.
    QTest::addRow("flat") << Preset::flat << "flat" << "平坦" << "waveform" << "无音效处理" << Gains{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::addRow("rock") << Preset::rock << "rock" << "摇滚" << "guitars" << "增强中高频，适合摇滚乐" << Gains{5, 4, 3, 1, -1, 0, 2, 3, 4, 4};
    QTest::addRow("pop") << Preset::pop << "pop" << "流行" << "music.mic" << "温暖的中频，适合流行音乐" << Gains{-1, 1, 3, 4, 3, 1, 0, 1, 2, 2};
    QTest::addRow("jazz") << Preset::jazz << "jazz" << "爵士" << "music.quarternote.3" << "平滑的高频，适合爵士乐" << Gains{3, 2, 1, 2, -2, -2, 0, 2, 3, 4};
    QTest::addRow("classical") << Preset::classical << "classical" << "古典" << "pianokeys" << "宽广的动态范围，适合古典乐" << Gains{4, 3, 2, 1, -1, -1, 0, 2, 3, 4};
    QTest::addRow("electronic") << Preset::electronic << "electronic" << "电子" << "bolt.fill" << "强劲的低音和高音，适合电子乐" << Gains{5, 4, 2, 0, -2, 2, 1, 3, 4, 5};
    QTest::addRow("hiphop") << Preset::hiphop << "hiphop" << "嘻哈" << "headphones" << "加强低音，适合嘻哈音乐" << Gains{5, 5, 3, 1, -1, -1, 1, 0, 2, 3};
    QTest::addRow("rnb") << Preset::rnb << "rnb" << "R&B" << "heart.fill" << "温暖饱满，适合R&B音乐" << Gains{3, 6, 4, 1, -2, -1, 2, 3, 3, 2};
    QTest::addRow("acoustic") << Preset::acoustic << "acoustic" << "原声" << "music.note" << "自然清晰，适合原声音乐" << Gains{4, 3, 2, 1, 1, 1, 2, 2, 3, 2};
    QTest::addRow("bass") << Preset::bass << "bass" << "重低音" << "speaker.wave.3.fill" << "显著增强低音效果" << Gains{6, 5, 4, 2, 0, -1, -1, 0, 0, 0};
    QTest::addRow("treble") << Preset::treble << "treble" << "高音增强" << "waveform.path.ecg" << "增强高音清晰度" << Gains{0, 0, 0, 0, 0, 1, 2, 4, 5, 6};
    QTest::addRow("vocal") << Preset::vocal << "vocal" << "人声" << "person.wave.2" << "突出人声，适合有声读物" << Gains{-2, -1, 0, 2, 4, 4, 3, 1, 0, -1};
    QTest::addRow("lateNight") << Preset::lateNight << "lateNight" << "深夜模式" << "moon.fill" << "降低高频，夜间听更舒适" << Gains{4, 3, 2, 1, 0, 0, -1, -2, -3, -4};
    // Custom carries an all-zero row, but choosing custom does not load it, as
    // choosingCustomKeepsTheGains checks.
    QTest::addRow("custom") << Preset::custom << "custom" << "自定义" << "slider.horizontal.3" << "自定义调整" << Gains{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

void TestEqualizerService::presetsCarryTheirNamesAndGains()
{
    QFETCH(Preset, preset);
    QFETCH(QString, raw);
    QFETCH(QString, name);
    QFETCH(QString, icon);
    QFETCH(QString, description);
    QFETCH(Gains, gains);

    QCOMPARE(EqualizerPresetTable::rawValue(preset), raw);
    QCOMPARE(EqualizerPresetTable::displayName(preset), name);
    QCOMPARE(EqualizerPresetTable::icon(preset), icon);
    QCOMPARE(EqualizerPresetTable::description(preset), description);
    QCOMPARE(row(preset), gains);
}

void TestEqualizerService::presetGridKeepsTheTableOrder()
{
    const QList<Preset> expected{Preset::flat,     Preset::rock,     Preset::pop,      Preset::jazz,  Preset::classical,
                                 Preset::electronic, Preset::hiphop, Preset::rnb,      Preset::acoustic, Preset::bass,
                                 Preset::treble,   Preset::vocal,    Preset::lateNight, Preset::custom};
    // allCases gives the fourteen presets in table order, with custom last.
    QCOMPARE(EqualizerPresetTable::allCases(), expected);
}

void TestEqualizerService::presetRawValuesMatchExactly_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("expected"); // -1: no preset

    QTest::addRow("exact") << "lateNight" << static_cast<int>(Preset::lateNight);
    QTest::addRow("custom") << "custom" << static_cast<int>(Preset::custom);
    // Lookup is by exact raw value: letter case must match, and the shown name is not accepted.
    QTest::addRow("other letter case") << "Rock" << -1;
    QTest::addRow("all lower case") << "latenight" << -1;
    QTest::addRow("display name") << "摇滚" << -1;
    // -1 in expected stands for an empty optional.
    QTest::addRow("empty") << "" << -1;
}

void TestEqualizerService::presetRawValuesMatchExactly()
{
    QFETCH(QString, raw);
    QFETCH(int, expected);

    const std::optional<Preset> preset = EqualizerPresetTable::fromRawValue(raw);
    QCOMPARE(preset ? static_cast<int>(*preset) : -1, expected);
}

void TestEqualizerService::startUpReadsTheStoreAndWritesItBack_data()
{
    QTest::addColumn<QVariantMap>("store");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<Preset>("preset");
    QTest::addColumn<Gains>("gains");
    QTest::addColumn<float>("preamp");

    const Gains zeros(10, 0.0f);
    const Gains mine{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // With an empty store the service starts switched off and flat, with all gains at 0 and the
    // preamp at 0.
    QTest::addRow("first start") << QVariantMap{} << false << Preset::flat << zeros << 0.0f;
    QTest::addRow("preset with its own ten gains")
        << QVariantMap{{"equalizer_preset", "lateNight"}, {"equalizer_bands", stored(mine)}}
        << false << Preset::lateNight << mine << 0.0f;
    // A band list must hold exactly ten entries. With nine the whole list is dropped and rock's
    // row is used instead.
    QTest::addRow("nine gains fall back to the preset's")
        << QVariantMap{{"equalizer_preset", "rock"}, {"equalizer_bands", stored(mine.mid(0, 9))}}
        << false << Preset::rock << row(Preset::rock) << 0.0f;
    QTest::addRow("preset in another letter case")
        << QVariantMap{{"equalizer_preset", "Rock"}} << false << Preset::flat << zeros << 0.0f;
    QTest::addRow("empty preset") << QVariantMap{{"equalizer_preset", ""}} << false << Preset::flat << zeros << 0.0f;
    // Stored gains alone leave the preset at flat, even though they differ from flat's row.
    QTest::addRow("gains without a preset stay flat, not custom")
        << QVariantMap{{"equalizer_bands", stored(mine)}} << false << Preset::flat << mine << 0.0f;
    QTest::addRow("stored gains win over the preset's")
        << QVariantMap{{"equalizer_preset", "pop"}, {"equalizer_bands", stored(mine)}}
        << false << Preset::pop << mine << 0.0f;
    // One entry stored as text rejects the whole list, so jazz's own row is loaded. Integers, in
    // the next row, count as numbers.
    QVariantList notNumbers = stored(mine);
    notNumbers[4] = QStringLiteral("5");
    QTest::addRow("a gain that is no number")
        << QVariantMap{{"equalizer_preset", "jazz"}, {"equalizer_bands", notNumbers}}
        << false << Preset::jazz << row(Preset::jazz) << 0.0f;
    QTest::addRow("integer gains typed by hand")
        << QVariantMap{{"equalizer_bands", QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}}
        << false << Preset::flat << mine << 0.0f;
    QTest::addRow("switch and preamp")
        << QVariantMap{{"equalizer_enabled", true}, {"equalizer_preset", "custom"}, {"equalizer_bands", stored(mine)},
                       {"equalizer_preamp", -3.5}}
        << true << Preset::custom << mine << -3.5f;
    // The switch is read only when stored as a bool; the text "true" leaves it off.
    QTest::addRow("switch stored as text is ignored")
        << QVariantMap{{"equalizer_enabled", "true"}} << false << Preset::flat << zeros << 0.0f;
    // A damaged file must not make every track silent or a thousand times too loud.
    QTest::addRow("gains and preamp beyond the sliders are clamped")
        << QVariantMap{{"equalizer_enabled", true}, {"equalizer_bands", QVariantList{60, -90, 12.5, -12, 0, 0, 0, 0, 0, 1e30}},
                       {"equalizer_preamp", 60.0}}
        << true << Preset::flat << Gains{12, -12, 12, -12, 0, 0, 0, 0, 0, 12} << 12.0f;
    // -1e9 is clamped to the slider's bottom of -12.
    QTest::addRow("preamp far below the slider")
        << QVariantMap{{"equalizer_preamp", -1e9}} << false << Preset::flat << zeros << -12.0f;
}

void TestEqualizerService::startUpReadsTheStoreAndWritesItBack()
{
    QFETCH(QVariantMap, store);
    QFETCH(bool, enabled);
    QFETCH(Preset, preset);
    QFETCH(Gains, gains);
    QFETCH(float, preamp);

    TestHome home;
    // Each key is written through a store handle that is dropped at once. The service then reads
    // them from a separately opened store.
    for (auto it = store.cbegin(); it != store.cend(); ++it)
        home.openDefaults()->setValue(it.key(), it.value());

    auto defaults = home.openDefaults();
    EqualizerService service(*defaults);
    QCOMPARE(service.isEnabled(), enabled);
    QCOMPARE(service.currentPreset(), preset);
    QCOMPARE(service.bands(), gains);
    QCOMPARE(service.preampGain(), preamp);

    // Reopening after construction shows that start-up writes the resolved values back, replacing
    // a partial or damaged store with what the service actually uses.
    auto reread = home.openDefaults();
    QCOMPARE(reread->boolValue("equalizer_enabled"), std::optional<bool>(enabled));
    QCOMPARE(reread->stringValue("equalizer_preset"), std::optional<QString>(EqualizerPresetTable::rawValue(preset)));
    QCOMPARE(reread->arrayValue("equalizer_bands"), std::optional<QVariantList>(stored(gains)));
    // The preamp is read back as a double. Every expected preamp here is exact in float, so the
    // comparison holds.
    QCOMPARE(reread->doubleValue("equalizer_preamp"), std::optional<double>(preamp));
}

void TestEqualizerService::movingABandMakesThePresetCustom()
{
    TestHome home;
    auto defaults = home.openDefaults();
    EqualizerService service(*defaults);
    service.setCurrentPreset(Preset::rock);
    QCOMPARE(service.bands(), row(Preset::rock));

    // One band move turns the preset into custom, while the other nine gains stay at rock's.
    service.setBand(3, 7.0f);
    Gains expected = row(Preset::rock);
    expected[3] = 7.0f;
    QCOMPARE(service.currentPreset(), Preset::custom);
    QCOMPARE(service.bands(), expected);
    // QTRY waits for the deferred write on a later event-loop turn.
    QTRY_COMPARE(home.openDefaults()->stringValue("equalizer_preset"), std::optional<QString>("custom"));
    QCOMPARE(home.openDefaults()->arrayValue("equalizer_bands"), std::optional<QVariantList>(stored(expected)));
}

void TestEqualizerService::choosingCustomKeepsTheGains()
{
    TestHome home;
    auto defaults = home.openDefaults();
    EqualizerService service(*defaults);
    service.setCurrentPreset(Preset::jazz);
    // Selecting custom after jazz keeps jazz's gains instead of loading custom's zero row.
    service.setCurrentPreset(Preset::custom);
    QCOMPARE(service.bands(), row(Preset::jazz));
    QCOMPARE(service.currentPreset(), Preset::custom);
}

void TestEqualizerService::choosingThePresetAgainReloadsItsGains()
{
    TestHome home;
    const Gains mine{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    home.openDefaults()->setValue("equalizer_preset", "pop");
    home.openDefaults()->setValue("equalizer_bands", stored(mine));
    auto defaults = home.openDefaults();
    EqualizerService service(*defaults);
    QCOMPARE(service.bands(), mine);

    // Choosing the preset already in use still reloads its table row over the stored gains, and
    // saves that row.
    service.setCurrentPreset(Preset::pop);
    QCOMPARE(service.bands(), row(Preset::pop));
    QTRY_COMPARE(home.openDefaults()->arrayValue("equalizer_bands"), std::optional<QVariantList>(stored(row(Preset::pop))));
}

void TestEqualizerService::resetKeepsTheSwitch()
{
    TestHome home;
    auto defaults = home.openDefaults();
    EqualizerService service(*defaults);
    service.setIsEnabled(true);
    service.setCurrentPreset(Preset::electronic);
    service.setPreampGain(4.0f);

    // reset returns the preset, gains and preamp to flat and zero, but leaves the switch on.
    service.reset();
    QVERIFY(service.isEnabled());
    QCOMPARE(service.currentPreset(), Preset::flat);
    QCOMPARE(service.bands(), Gains(10, 0.0f));
    QCOMPARE(service.preampGain(), 0.0f);
}

void TestEqualizerService::everyAssignmentIsAnnouncedAndSaved()
{
    TestHome home;
    auto defaults = home.openDefaults();
    EqualizerService service(*defaults);
    QSignalSpy enabled(&service, &EqualizerService::isEnabledChanged);
    QSignalSpy preset(&service, &EqualizerService::currentPresetChanged);
    QSignalSpy bands(&service, &EqualizerService::bandsChanged);
    QSignalSpy preamp(&service, &EqualizerService::preampGainChanged);
    QSignalSpy writes(defaults.get(), &DefaultsStore::valueChanged);

    // Equal values, every one of them: still announced, applied and written.
    service.setIsEnabled(false);
    service.setPreampGain(0.0f);
    service.setCurrentPreset(Preset::flat);
    // Each setter emits its signal once, even though every value equals the one already held.
    QCOMPARE(enabled.count(), 1);
    QCOMPARE(preamp.count(), 1);
    QCOMPARE(preset.count(), 1);
    // The preset loaded its gains.
    QCOMPARE(bands.count(), 1);
    // The four values are written once for the whole event-loop turn, not once per change.
    QCOMPARE(writes.count(), 0);
    // Four writes, one per stored key: switch, preset, bands and preamp.
    QTRY_COMPARE(writes.count(), 4);
    // A second write would be another queued call of the same turn.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(writes.count(), 4);

    // A slider step: the gains, then the preset that becomes custom; one write of both.
    writes.clear();
    // Moving band 0 to +2 emits bandsChanged first, then currentPresetChanged as the preset
    // becomes custom.
    service.setBand(0, 2.0f);
    QCOMPARE(bands.count(), 2);
    QCOMPARE(preset.count(), 2);
    QCOMPARE(preset.last().first().value<Preset>(), Preset::custom);
    // All four keys are written again, not only the two that changed.
    QTRY_COMPARE(writes.count(), 4);
    // A second write would be another queued call of the same turn.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(writes.count(), 4);
    QCOMPARE(home.openDefaults()->arrayValue("equalizer_bands"),
             std::optional<QVariantList>(stored({2, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
}

void TestEqualizerService::settersKeepGainsInTheSliderRange_data()
{
    QTest::addColumn<float>("given");
    QTest::addColumn<float>("kept");
    // given goes to setBand, setPreampGain and setBands alike, and each must keep the same value.
    QTest::addRow("inside") << -7.5f << -7.5f;
    QTest::addRow("above") << 40.0f << 12.0f;
    QTest::addRow("below") << -40.0f << -12.0f;
    // A gain that is not finite is refused: the flat gains stay.
    QTest::addRow("infinite is refused") << std::numeric_limits<float>::infinity() << 0.0f;
    QTest::addRow("not a number is refused") << std::numeric_limits<float>::quiet_NaN() << 0.0f;
}

void TestEqualizerService::settersKeepGainsInTheSliderRange()
{
    QFETCH(float, given);
    QFETCH(float, kept);
    TestHome home;
    auto defaults = home.openDefaults();
    EqualizerService service(*defaults);
    service.setIsEnabled(true);
    // Band 4 and the preamp use the single setters; setBands below then sets all ten bands at
    // once.
    service.setBand(4, given);
    service.setPreampGain(given);
    QCOMPARE(service.bands().at(4), kept);
    QCOMPARE(service.preampGain(), kept);
    Gains all(10, given);
    service.setBands(all);
    QCOMPARE(service.bands(), Gains(10, kept));
    // What is heard stays finite and no louder than the band and the preamp at their tops (with
    // some overlap of the neighbouring bands) make it.
    const double loudest = 0.1 * std::pow(10.0, 36.0 / 20.0);
    // loudest is 0.1 raised by 36 dB, 10^(36/20) ≈ 63.1 times, so about 6.31. The 36 dB is the 12
    // dB band top plus the 12 dB preamp top, with 12 dB more left for neighbouring bands.
    const std::vector<float> out = heard(service, TestSignal::sine(1000, 0.1, kRate, static_cast<std::size_t>(kRate)));
    for (float sample : out)
        QVERIFY(std::isfinite(sample) && std::abs(sample) < loudest);
}

void TestEqualizerService::settingsSurviveARestart()
{
    TestHome home;
    {
        auto defaults = home.openDefaults();
        // The service lives only inside this block, and no event loop runs before the restart. The
        // test therefore needs the settings in the store once the first service is destroyed.
        EqualizerService service(*defaults);
        service.setIsEnabled(true);
        service.setCurrentPreset(Preset::vocal);
        service.setBand(9, -7.5f);
        service.setPreampGain(-2.5f);
    }
    Gains expected = row(Preset::vocal);
    expected[9] = -7.5f;

    auto defaults = home.openDefaults();
    EqualizerService restarted(*defaults);
    QVERIFY(restarted.isEnabled());
    // The band move made the preset custom, and custom comes back with vocal's row changed at band
    // 9.
    QCOMPARE(restarted.currentPreset(), Preset::custom);
    QCOMPARE(restarted.bands(), expected);
    QCOMPARE(restarted.preampGain(), -2.5f);
}

void TestEqualizerService::unitFollowsTheSettings()
{
    TestHome home;
    auto defaults = home.openDefaults();
    EqualizerService service(*defaults);
    service.setIsEnabled(true);
    // Band 5 at +6 dB: the check below expects a 1 kHz tone to come out 6 dB louder, within 0.5
    // dB.
    service.setBand(5, 6.0f);

    const ToneAnalyzer analyzer(kRate, 16384);
    const std::vector<float> tone = TestSignal::sine(1000, 0.2, kRate, static_cast<std::size_t>(kRate * 2));
    // The dry level is measured the same way on the untouched tone, so the difference holds only
    // the unit's gain.
    const double dry = analyzer.toneLevelDb(afterSettling(tone), 1000);
    QVERIFY(std::abs(analyzer.toneLevelDb(afterSettling(heard(service, tone)), 1000) - dry - 6.0) <= 0.5);

    // The preamp moves it by its value; the 1 kHz boost stays.
    service.setPreampGain(-4.0f);
    // +6 from the band and -4 from the preamp leave +2.
    QVERIFY(std::abs(analyzer.toneLevelDb(afterSettling(heard(service, tone)), 1000) - dry - 2.0) <= 0.5);

    // A preset's shape: bass lifts 64 Hz by its 5 dB and leaves 4 kHz at 0 dB, plus the preamp.
    service.setCurrentPreset(Preset::bass);
    // With the preamp back at 0, the measured differences come from the preset's bands alone;
    // bass's row is 6, 5, 4, 2, 0, -1, -1, 0, 0, 0.
    service.setPreampGain(0.0f);
    const std::vector<float> low = TestSignal::sine(64, 0.2, kRate, static_cast<std::size_t>(kRate * 2));
    const std::vector<float> high = TestSignal::sine(4000, 0.2, kRate, static_cast<std::size_t>(kRate * 2));
    const double lowGain = analyzer.toneLevelDb(afterSettling(heard(service, low)), 64)
        - analyzer.toneLevelDb(afterSettling(low), 64);
    const double highGain = analyzer.toneLevelDb(afterSettling(heard(service, high)), 4000)
        - analyzer.toneLevelDb(afterSettling(high), 4000);
    // Neighbouring bands overlap: the 32 Hz (+6) and 125 Hz (+4) bands add to the 64 Hz one.
    QVERIFY2(lowGain > 5.0 && lowGain < 12.0, qPrintable(QString::number(lowGain)));
    // The 4 kHz tone must come out within 0.5 dB of its dry level.
    QVERIFY2(std::abs(highGain) <= 0.5, qPrintable(QString::number(highGain)));
}

void TestEqualizerService::switchOffPassesSoundBitExact()
{
    TestHome home;
    auto defaults = home.openDefaults();
    EqualizerService service(*defaults);
    service.setIsEnabled(true);
    service.setCurrentPreset(Preset::rock);
    service.setPreampGain(3.0f);
    // The noise is built for two channels, so heard is told 2 and processes it as interleaved
    // stereo frames.
    const std::vector<float> noise = TestSignal::pinkNoise(0.5, 20000, 2);
    // With rock and a +3 dB preamp active, the output must differ from the input.
    QVERIFY(heard(service, noise, 2) != noise);

    service.setIsEnabled(false);
    const std::vector<float> out = heard(service, noise, 2);
    // Switched off, the unit must return every sample bit for bit, so memcmp is used instead of a
    // tolerance.
    QCOMPARE(std::memcmp(out.data(), noise.data(), noise.size() * sizeof(float)), 0);

    // On again: the stored gains and preamp come back as they stand.
    const ParametricEqualizer::Parameters on = EqualizerService::parametersFor(true, service.bands(), 3.0f);
    service.setIsEnabled(true);
    // Switching back on restores processing without reselecting the preset or the preamp.
    QVERIFY(heard(service, noise, 2) != noise);
    QCOMPARE(on.globalGainDb, 3.0f);
    QCOMPARE(on.bands[0].gainDb, 5.0f);
}

void TestEqualizerService::updatesAreLogged()
{
    TestHome home;
    auto defaults = home.openDefaults();
    EqualizerService service(*defaults);
    service.setCurrentPreset(Preset::rock);

    // Switching on logs two info lines: the state with the preset name and the preamp to one
    // decimal, then the ten gains. ignoreMessage fails the test if either line is missing.
    QTest::ignoreMessage(QtInfoMsg, "🎛️ 均衡器更新: 启用, 预设: 摇滚, 前级: 0.0dB");
    QTest::ignoreMessage(QtInfoMsg, "🎛️ 频段: 5, 4, 3, 1, -1, 0, 2, 3, 4, 4");
    service.setIsEnabled(true);

    QTest::ignoreMessage(QtInfoMsg, "🎛️ 均衡器更新: 启用, 预设: 摇滚, 前级: 2.5dB");
    QTest::ignoreMessage(QtInfoMsg, "🎛️ 频段: 5, 4, 3, 1, -1, 0, 2, 3, 4, 4");
    // A change while switched on logs both lines again, here with the new preamp.
    service.setPreampGain(2.5f);

    // Off: one line only.
    QTest::ignoreMessage(QtInfoMsg, "🎛️ 均衡器更新: 关闭, 预设: 摇滚, 前级: 2.5dB");
    // Switching off logs the state line only, without the gains.
    service.setIsEnabled(false);
}

QTEST_GUILESS_MAIN(TestEqualizerService)
#include "tst_equalizerservice.moc"
