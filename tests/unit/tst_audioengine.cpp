/*
 * Tests EqualizerService playback end to end. Each file is prepared on a decode thread and then
 * played, either into a WAV sink whose output is decoded back or into a paced NullSink that writes
 * nothing. The level tests decode the input as the dry reference and measure the gain at one probe
 * frequency between it and the played output. The transport tests drive prepare, seek, play and
 * stop, and check currentTime, duration and the filePrepared and preparationFailed signals.
 * initTestCase makes the shared fixture files once, and each test or playThrough call uses its own
 * TestHome, so no saved settings carry over between cases.
 */
#include "platform/DefaultsStore.h"
#include "platform/audio/AudioBlock.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/NullSink.h"
#include "platform/audio/WavSink.h"
#include "services/equalizer/EqualizerService.h"
#include "support/AudioFixtures.h"
#include "support/ToneAnalyzer.h"
#include "support/TestHome.h"
#include "support/TestSignal.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// Pink noise is written at this rate and the analyzer measures at it; kRate / 2 is the
// 22050-sample settling cut.
constexpr int kRate = 44100;

// One equalizer configuration for playThrough: setBand is called only when band is 0 or more,
// while the preamp is always applied.
struct Setting
{
    int band = -1; // -1: no band moved
    float gainDb = 0;
    float preampDb = 0;
};

// Takes channel 0 of interleaved stereo and drops the first half second, so the filter's start-up
// transient stays out of the measurement. Dry and wet both pass through here, so they stay aligned
// sample for sample.
std::vector<double> leftAfterSettling(const std::vector<float> &stereo)
{
    std::vector<double> left = TestSignal::channel(stereo, 2, 0);
    left.erase(left.begin(), left.begin() + kRate / 2);
    return left;
}

} // namespace

// Each slot is one test case; the _data slot feeds rows to the slot of the same name.
class TestAudioEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void playedFileIsHeardEqualized_data();
    void playedFileIsHeardEqualized();
    void switchedOffPlaysTheFileBitExactToTheLastSample();
    void transportFollowsTheSchedule();
    void repeatedPlayFromTheStartEndsAgain();
    void whatIsAskedWhileTheFileOpensWaitsForIt();

private:
    // Plays the file through the service's engine into a WAV file and returns what was written.
    std::vector<float> playThrough(const QString &input, bool enabled, const Setting &setting);

    // Owns the fixture files; the three paths below are filled once in initTestCase and shared by
    // every test.
    AudioFixtures m_fixtures;
    QString m_tone1k;
    QString m_tone125;
    QString m_noise;
};

// Makes two-second tones and three seconds of stereo pink noise; a failed QVERIFY here aborts the
// whole test case.
void TestAudioEngine::initTestCase()
{
    m_tone1k = m_fixtures.tone(QStringLiteral("tone1k.flac"), 1000, 2.0);
    m_tone125 = m_fixtures.tone(QStringLiteral("tone125.flac"), 125, 2.0);
    m_noise = m_fixtures.path(QStringLiteral("pink.wav"));
    QVERIFY(!m_tone1k.isEmpty() && !m_tone125.isEmpty());
    QVERIFY(TestSignal::writeWav(m_noise, TestSignal::pinkNoise(0.3, kRate * 3, 2), kRate, 2));
}

std::vector<float> TestAudioEngine::playThrough(const QString &input, bool enabled, const Setting &setting)
{
    // A fresh home per call, so settings saved by an earlier row never reach the next service.
    TestHome home;
    const QString output = home.filePath(QStringLiteral("out.wav"));
    {
        auto defaults = home.openDefaults();
        // The factory captures the output path by value; the service calls it when it needs a
        // sink.
        EqualizerService service(*defaults, [output] { return std::make_unique<WavSink>(output); });
        service.setIsEnabled(enabled);
        if (setting.band >= 0)
            service.setBand(setting.band, setting.gainDb);
        // Set even when the equalizer is disabled; the bit-exact test depends on the service
        // ignoring it then.
        service.setPreampGain(setting.preampDb);
        QString error;
        // On failure an empty vector comes back, so the caller's size comparison fails instead of
        // crashing.
        if (!service.prepareToPlay(QUrl::fromLocalFile(input), &error))
            return {};
        // Asked to play while the file still opens: it starts once it has.
        service.play();
        // Waits up to 20 s of event-loop time for the end; a timeout also yields an empty vector.
        if (!QTest::qWaitFor([&] { return service.hasReachedEnd(); }, 20000))
            return {};
    }
    return decodeAll(output);
}

// The row names tie band 5 to 1 kHz and band 1 to 64 Hz. A boosted band is expected at its full
// gain at its own frequency and at 0 dB far from it.
void TestAudioEngine::playedFileIsHeardEqualized_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("band");
    QTest::addColumn<float>("gainDb");
    QTest::addColumn<float>("preampDb");
    QTest::addColumn<double>("probeHz");
    QTest::addColumn<double>("expectedDb");

    QTest::addRow("1 kHz tone, 1 kHz band +6 dB") << "tone1k" << 5 << 6.0f << 0.0f << 1000.0 << 6.0;
    QTest::addRow("125 Hz tone, 1 kHz band +6 dB") << "tone125" << 5 << 6.0f << 0.0f << 125.0 << 0.0;
    QTest::addRow("1 kHz tone, preamp -6 dB") << "tone1k" << -1 << 0.0f << -6.0f << 1000.0 << -6.0;
    QTest::addRow("pink noise at 1 kHz, 1 kHz band +6 dB") << "noise" << 5 << 6.0f << 0.0f << 1000.0 << 6.0;
    QTest::addRow("pink noise at 125 Hz, 1 kHz band +6 dB") << "noise" << 5 << 6.0f << 0.0f << 125.0 << 0.0;
    QTest::addRow("pink noise at 8 kHz, 1 kHz band +6 dB") << "noise" << 5 << 6.0f << 0.0f << 8000.0 << 0.0;
    QTest::addRow("pink noise at 64 Hz, 64 Hz band -8 dB") << "noise" << 1 << -8.0f << 0.0f << 64.0 << -8.0;
}

void TestAudioEngine::playedFileIsHeardEqualized()
{
    QFETCH(QString, file);
    QFETCH(int, band);
    QFETCH(float, gainDb);
    QFETCH(float, preampDb);
    QFETCH(double, probeHz);
    QFETCH(double, expectedDb);

    // Any name other than the two tones selects the noise file.
    const QString input = file == "tone1k" ? m_tone1k : file == "tone125" ? m_tone125 : m_noise;
    const std::vector<float> dry = decodeAll(input);
    const std::vector<float> wet = playThrough(input, true, Setting{band, gainDb, preampDb});
    // Equal lengths show the engine neither adds nor drops samples.
    QCOMPARE(wet.size(), dry.size());

    const ToneAnalyzer analyzer(kRate, 8192);
    const double measured = analyzer.gainDb(leftAfterSettling(dry), leftAfterSettling(wet), probeHz);
    // The tolerance is 0.5 dB, so the +6 dB rows pass for measurements from 5.5 to 6.5.
    QVERIFY2(std::abs(measured - expectedDb) <= 0.5, qPrintable(QStringLiteral("measured %1 dB").arg(measured)));
}

void TestAudioEngine::switchedOffPlaysTheFileBitExactToTheLastSample()
{
    const std::vector<float> dry = decodeAll(m_noise);
    // Large band and preamp settings while disabled; exact equality proves neither reaches the
    // output.
    const std::vector<float> heard = playThrough(m_noise, false, Setting{5, 9.0f, 4.0f});
    QCOMPARE(heard.size(), dry.size());
    QVERIFY(heard == dry);
}

void TestAudioEngine::transportFollowsTheSchedule()
{
    const QString file = m_fixtures.tone(QStringLiteral("four.wav"), 440, 4.0);
    TestHome home;
    auto defaults = home.openDefaults();
    EqualizerService service(*defaults, [] { return std::make_unique<NullSink>(PacingClock(20.0)); });

    // Nothing prepared yet.
    QCOMPARE(service.duration(), 0.0);
    QVERIFY(!service.isEngineRunning());
    service.seek(1.0);
    QCOMPARE(service.currentTime(), 0.0);

    QSignalSpy prepared(&service, &EqualizerService::filePrepared);
    QSignalSpy refused(&service, &EqualizerService::preparationFailed);
    QString error;
    // A non-local URL is refused at once, with the error text filled in.
    QVERIFY(!service.prepareToPlay(QUrl(QStringLiteral("https://example.org/a.mp3")), &error));
    QVERIFY(!error.isEmpty());
    // A file is tried on the decode thread: what is wrong with it is told later.
    QVERIFY(service.prepareToPlay(QUrl::fromLocalFile(home.filePath("missing.mp3")), &error));
    QVERIFY(refused.wait(5000));
    QVERIFY(!refused.last().first().toString().isEmpty());

    // The service logs this exact info message when a file is prepared; the test fails if it does
    // not appear.
    QTest::ignoreMessage(QtInfoMsg, "🎛️ 均衡器: 准备播放 four.wav");
    QVERIFY(service.prepareToPlay(QUrl::fromLocalFile(file), &error));
    QVERIFY(prepared.wait(5000));
    QVERIFY(service.isEngineRunning());
    QVERIFY(!service.isPlaying());
    QCOMPARE(service.duration(), 4.0);
    QCOMPARE(service.currentTime(), 0.0);

    // A file that cannot be read leaves the engine without a file.
    const QString broken = m_fixtures.file(QStringLiteral("broken.mp3"), QByteArray(4096, 'x'));
    QVERIFY(service.prepareToPlay(QUrl::fromLocalFile(broken), &error));
    QVERIFY(refused.wait(5000));
    QCOMPARE(service.duration(), 0.0);
    // Still 1: the unreadable file emitted no filePrepared.
    QCOMPARE(prepared.count(), 1);
    QVERIFY(service.prepareToPlay(QUrl::fromLocalFile(file), &error));
    QVERIFY(prepared.wait(5000));

    // A seek while stopped stays put (only a play starts the output); playing continues from
    // there.
    service.seek(2.0);
    QCOMPARE(service.currentTime(), 2.0);
    QVERIFY(!service.isPlaying());
    service.play();
    // QTRY polls while the event loop runs, until playback passes 2.5 s but has not yet finished.
    QTRY_VERIFY_WITH_TIMEOUT(service.currentTime() > 2.5, 5000);
    QVERIFY(service.currentTime() < 4.0);

    // The very end: nothing left to schedule, the engine stops where the last schedule began.
    service.seek(4.0);
    QVERIFY(!service.isPlaying());
    QCOMPARE(service.currentTime(), 2.0);

    // After a stop the position is 0; a seek then schedules from its target.
    service.stop();
    QCOMPARE(service.currentTime(), 0.0);
    service.seek(3.0);
    QCOMPARE(service.currentTime(), 3.0);
    service.play();
    QTRY_VERIFY_WITH_TIMEOUT(service.hasReachedEnd(), 5000);
    // At the end, the reported position is exactly the file's length.
    QCOMPARE(service.currentTime(), 4.0);
}

void TestAudioEngine::repeatedPlayFromTheStartEndsAgain()
{
    const QString file = m_fixtures.tone(QStringLiteral("short.wav"), 440, 0.5);
    TestHome home;
    auto defaults = home.openDefaults();
    EqualizerService service(*defaults, [] { return std::make_unique<NullSink>(PacingClock(20.0)); });
    QSignalSpy prepared(&service, &EqualizerService::filePrepared);
    QString error;
    QVERIFY(service.prepareToPlay(QUrl::fromLocalFile(file), &error));
    service.play();
    QTRY_VERIFY_WITH_TIMEOUT(service.hasReachedEnd(), 5000);
    // One filePrepared, even though play was asked for before preparation finished.
    QCOMPARE(prepared.count(), 1);

    service.seek(0.0);
    // Seeking back to the start clears the reached-end state.
    QVERIFY(!service.hasReachedEnd());
    service.play();
    QTRY_VERIFY_WITH_TIMEOUT(service.hasReachedEnd(), 5000);
}

void TestAudioEngine::whatIsAskedWhileTheFileOpensWaitsForIt()
{
    const QString file = m_fixtures.tone(QStringLiteral("four.wav"), 440, 4.0);
    const QString other = m_fixtures.tone(QStringLiteral("other.wav"), 440, 1.0);
    TestHome home;
    auto defaults = home.openDefaults();
    EqualizerService service(*defaults, [] { return std::make_unique<NullSink>(PacingClock(10.0)); });
    QSignalSpy prepared(&service, &EqualizerService::filePrepared);
    QSignalSpy refused(&service, &EqualizerService::preparationFailed);
    QString error;

    // A file replaced while it opens never arrives; a seek and a play asked for meanwhile wait
    // for the newest file and then take effect.
    QVERIFY(service.prepareToPlay(QUrl::fromLocalFile(other), &error));
    QVERIFY(service.prepareToPlay(QUrl::fromLocalFile(file), &error));
    QVERIFY(service.isPreparing());
    service.seek(2.0);
    service.play();
    // Before the file arrives, currentTime already reports the pending seek target.
    QCOMPARE(service.currentTime(), 2.0);
    QVERIFY(prepared.wait(5000));
    QCOMPARE(service.duration(), 4.0);
    QTRY_VERIFY_WITH_TIMEOUT(service.currentTime() > 2.2, 5000);
    QVERIFY(service.isPlaying());
    // The first file's decode thread was joined when the second replaced it: whatever it posted
    // is delivered here, and nothing of it counts.
    QCoreApplication::sendPostedEvents();
    // Only the newest file counted; the replaced one emitted neither signal.
    QCOMPARE(prepared.count(), 1);
    QCOMPARE(refused.count(), 0);

    // Past the end, asked while the file opens: checked against its length once it is known.
    QVERIFY(service.prepareToPlay(QUrl::fromLocalFile(file), &error));
    // 9 s is beyond the 4 s file, so once its length is known the play is dropped and the position
    // stays 0.
    service.seek(9.0);
    service.play();
    QVERIFY(prepared.wait(5000));
    QVERIFY(!service.isPlaying());
    QCOMPARE(service.currentTime(), 0.0);

    // Stopped while the file opens: nothing of it arrives.
    QVERIFY(service.prepareToPlay(QUrl::fromLocalFile(other), &error));
    service.stop();
    QVERIFY(!service.isPreparing());
    QCoreApplication::sendPostedEvents();
    // Still 2: a stopped preparation posts no filePrepared.
    QCOMPARE(prepared.count(), 2);
    QCOMPARE(service.duration(), 0.0);
}

// Creates a QCoreApplication without a GUI, which the signal waits, QTRY polling and posted events
// need.
QTEST_GUILESS_MAIN(TestAudioEngine)
#include "tst_audioengine.moc"
