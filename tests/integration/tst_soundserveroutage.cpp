#include "platform/audio/AudioEngine.h"
#include "platform/audio/MediaPlayer.h"
#include "platform/audio/ParametricEqualizer.h"
#include "platform/audio/PulseAudioSink.h"
#include "platform/audio/PulseOutputDevices.h"
#include "platform/audio/ReconnectBackoff.h"
#include "support/AudioFixtures.h"
#include "support/ConsoleCapture.h"
#include "support/PrivateSoundServer.h"
#include "support/ProcessActivity.h"
#include "support/SoundServerStandIn.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRate = 44100;
constexpr double kTone = 440.0;

// What the private server's null sink plays, from its monitor.
class Recording
{
public:
    Recording()
    {
        m_parec.start(u"parec"_s, {u"--device=private_null.monitor"_s, u"--format=float32le"_s,
                                   u"--rate=%1"_s.arg(kRate), u"--channels=2"_s, u"--latency-msec=50"_s, u"--raw"_s});
        QObject::connect(&m_parec, &QProcess::readyReadStandardOutput,
                         [this] { m_bytes += m_parec.readAllStandardOutput(); });
    }
    ~Recording()
    {
        m_parec.kill();
        m_parec.waitForFinished();
    }

    // Whether the last half second recorded is the tone.
    bool hearsTone() const
    {
        const qsizetype wanted = kRate / 2 * 2 * qsizetype(sizeof(float));
        const qsizetype whole = m_bytes.size() - m_bytes.size() % qsizetype(2 * sizeof(float));
        if (whole < wanted)
            return false;
        std::vector<float> samples(size_t(wanted) / sizeof(float));
        std::memcpy(samples.data(), m_bytes.constData() + whole - wanted, size_t(wanted));
        return rootMeanSquare(samples) > 0.05 && std::abs(medianPitch(samples, 2, kRate) - kTone) < 10.0;
    }

private:
    QProcess m_parec;
    QByteArray m_bytes;
};

// One road of playback as the test drives it.
struct Road
{
    std::function<void()> play;
    std::function<double()> position;
    std::function<bool()> waitingForOutput;
};

} // namespace

// The sound server goes away for a while (a restart, a crash, an update) and comes back: the
// output must wait for it without a busy loop or a flood of log lines, say that it waits, and go
// on playing from where it was once the server is back, on both roads.
class TestSoundServerOutage : public QObject
{
    Q_OBJECT

private slots:
    void backoffCountsEachAttemptOnce_data();
    void backoffCountsEachAttemptOnce();
    void playbackComesBackAfterTheServer_data();
    void playbackComesBackAfterTheServer();
    void hungServerHoldsNothingUp_data();
    void hungServerHoldsNothingUp();
    void serverIsTriedAgainByOneRule_data();
    void serverIsTriedAgainByOneRule();
};

void TestSoundServerOutage::backoffCountsEachAttemptOnce_data()
{
    QTest::addColumn<int>("longestMs");
    // How many times each failed attempt is told.
    QTest::addColumn<int>("told");
    QTest::addColumn<QList<int>>("waitsMs");
    const QList<int> doubling{100, 200, 400, 800, 1600, 2000, 2000};
    QTest::addRow("up to 2 s") << 2000 << 1 << doubling;
    QTest::addRow("up to 2 s, each failure told twice") << 2000 << 2 << doubling;
    QTest::addRow("PulseAudio server, each failure told twice")
        << int(ReconnectBackoff::kPulseServerLongest.count()) << 2 << QList<int>{100, 200, 200, 200, 200, 200, 200};
}

void TestSoundServerOutage::backoffCountsEachAttemptOnce()
{
    QFETCH(int, longestMs);
    QFETCH(int, told);
    QFETCH(QList<int>, waitsMs);
    ReconnectBackoff backoff{std::chrono::milliseconds(longestMs)};
    QList<int> waits;
    for (qsizetype attempt = 0; attempt < waitsMs.size(); ++attempt) {
        backoff.attempting();
        std::chrono::milliseconds wait{};
        for (int i = 0; i < told; ++i)
            wait = backoff.failed();
        waits << int(wait.count());
    }
    QCOMPARE(waits, waitsMs);
    backoff.reset();
    QCOMPARE(backoff.failed(), ReconnectBackoff::kFirst);
}

void TestSoundServerOutage::playbackComesBackAfterTheServer_data()
{
    QTest::addColumn<bool>("equalizer");
    QTest::addRow("plain player") << false;
    QTest::addRow("equalizer engine") << true;
}

void TestSoundServerOutage::playbackComesBackAfterTheServer()
{
    QFETCH(bool, equalizer);
    AudioFixtures fixtures;
    const QString tone = fixtures.tone(u"tone.wav"_s, kTone, 60.0);
    QVERIFY(!tone.isEmpty());
    // A server of the test's own: the session's serves the tests that run beside this one.
    PrivateSoundServer server;
    QTRY_VERIFY_WITH_TIMEOUT(server.answers(), 20000);
    const PrivateSoundServer::Selection selected = server.select();
    const MediaPlayer::SinkFactory sinkFactory = [] { return std::make_unique<PulseAudioSink>(); };

    ConsoleCapture console;
    MediaPlayer player(sinkFactory);
    AudioEngine engine(std::make_shared<ParametricEqualizer>(), sinkFactory);
    Road road;
    if (equalizer) {
        QSignalSpy prepared(&engine, &AudioEngine::prepared);
        QString errorText;
        QVERIFY(engine.prepareToPlay(QUrl::fromLocalFile(tone), &errorText));
        QVERIFY(prepared.wait(20000));
        road = {[&engine] { engine.play(); }, [&engine] { return engine.currentTime(); },
                [&engine] { return engine.isWaitingForOutput(); }};
    } else {
        player.replaceCurrentItem(tone);
        road = {[&player] { player.play(); }, [&player] { return player.currentTime(); }, [&player] {
                    return player.timeControlStatus() == MediaPlayer::TimeControlStatus::WaitingToPlayAtSpecifiedRate;
                }};
    }
    road.play();
    {
        Recording before;
        QTRY_VERIFY_WITH_TIMEOUT(before.hearsTone(), 20000);
    }

    server.kill();
    QElapsedTimer outage;
    outage.start();
    ProcessActivity activity;

    // The player says it waits, and the position stands.
    QTRY_VERIFY_WITH_TIMEOUT(road.waitingForOutput(), 10000);
    const double stoodAt = road.position();
    // The length of the outage is what is tried here: five seconds, longer than Qt's own
    // connection waits before it gives up.
    QVERIFY(QTest::qWaitFor([&outage] { return outage.hasExpired(5000); }, 10000));
    QVERIFY(road.waitingForOutput());
    QVERIFY2(std::abs(road.position() - stoodAt) < 0.3, qPrintable(u"%1 → %2"_s.arg(stoodAt).arg(road.position())));
    // No busy loop while it waits.
    QVERIFY2(activity.cpuPercent() < 15.0, qPrintable(u"%1 % of a core"_s.arg(activity.cpuPercent())));

    server.start();
    QTRY_VERIFY_WITH_TIMEOUT(server.answers(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!road.waitingForOutput(), 10000);
    Recording after;
    QTRY_VERIFY_WITH_TIMEOUT(after.hearsTone(), 20000);
    // On from where it stood, not from the start nor past the outage.
    QVERIFY2(road.position() > stoodAt && road.position() < stoodAt + 4.0,
             qPrintable(u"%1 → %2"_s.arg(stoodAt).arg(road.position())));

    // One line when the output went, one when it came back.
    const QStringList outputLines = console.lines().filter(u"Audio output"_s);
    QVERIFY2(outputLines.size() <= 3, qPrintable(outputLines.join(u'\n')));
    QVERIFY(!outputLines.isEmpty());
}

void TestSoundServerOutage::hungServerHoldsNothingUp_data()
{
    QTest::addColumn<bool>("paused");
    QTest::addRow("playing") << false;
    QTest::addRow("paused while it hangs") << true;
}

// The server stops answering without going away (stopped with SIGSTOP, or stuck): the player must
// say it waits rather than that it plays, and closing the output must not wait for the server.
void TestSoundServerOutage::hungServerHoldsNothingUp()
{
    QFETCH(bool, paused);
    AudioFixtures fixtures;
    const QString tone = fixtures.tone(u"hang.wav"_s, kTone, 60.0);
    QVERIFY(!tone.isEmpty());
    PrivateSoundServer server;
    QTRY_VERIFY_WITH_TIMEOUT(server.answers(), 20000);
    const PrivateSoundServer::Selection selected = server.select();

    ConsoleCapture console;
    auto player = std::make_unique<MediaPlayer>([] { return std::make_unique<PulseAudioSink>(); });
    player->replaceCurrentItem(tone);
    player->play();
    QTRY_VERIFY_WITH_TIMEOUT(player->currentTime() > 1.0, 20000);
    QCOMPARE(player->timeControlStatus(), MediaPlayer::TimeControlStatus::Playing);

    server.hang();
    if (paused) {
        // The pause goes out to a server that does not take it; the resume finds it still hung.
        player->pause();
        player->play();
    }
    QTRY_COMPARE_WITH_TIMEOUT(player->timeControlStatus(), MediaPlayer::TimeControlStatus::WaitingToPlayAtSpecifiedRate,
                              5000);
    QCOMPARE(console.lines().filter(u"🔇 Audio output"_s).size(), 1);
    const double stoodAt = player->currentTime();
    QElapsedTimer waited;
    waited.start();
    QVERIFY(QTest::qWaitFor([&waited] { return waited.hasExpired(1000); }, 5000));
    QVERIFY2(std::abs(player->currentTime() - stoodAt) < 0.05,
             qPrintable(u"%1 → %2"_s.arg(stoodAt).arg(player->currentTime())));

    QElapsedTimer closing;
    closing.start();
    player.reset();
    QVERIFY2(closing.elapsed() < 2000, qPrintable(u"closed in %1 ms"_s.arg(closing.elapsed())));
}

void TestSoundServerOutage::serverIsTriedAgainByOneRule_data()
{
    QTest::addColumn<bool>("output");
    QTest::addRow("device list") << false;
    QTest::addRow("audio output") << true;
}

// The server went away: the device list and a playing output try it again, at first with the
// connection refused at once, then with something on its socket that turns them away. Each
// attempt that finds no server costs nothing, so they go on often: a server that comes back is
// found at once.
void TestSoundServerOutage::serverIsTriedAgainByOneRule()
{
    QFETCH(bool, output);
    AudioFixtures fixtures;
    const QString tone = fixtures.tone(u"retry.wav"_s, kTone, 60.0);
    QVERIFY(!tone.isEmpty());
    PrivateSoundServer server;
    QTRY_VERIFY_WITH_TIMEOUT(server.answers(), 20000);
    const PrivateSoundServer::Selection selected = server.select();
    PulseOutputDevices devices;
    MediaPlayer player([] { return std::make_unique<PulseAudioSink>(); });
    if (output) {
        player.replaceCurrentItem(tone);
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.currentTime() > 0.5, 20000);
    } else {
        devices.start();
        QTRY_VERIFY_WITH_TIMEOUT(!devices.outputs().isEmpty(), 5000);
    }

    server.kill();
    QTest::qWait(1500);
    SoundServerStandIn standIn(SoundServerStandIn::Manner::ClosesAtOnce, server.address().mid(5));
    QVERIFY(standIn.listening());
    QTest::qWait(2500);
    QList<std::chrono::milliseconds> attempts = standIn.connections();
    QStringList at;
    for (const std::chrono::milliseconds moment : attempts)
        at << QString::number(moment.count());
    const QString seen = u"attempts at %1 ms"_s.arg(at.join(u", "_s));
    QVERIFY2(attempts.size() >= 4, qPrintable(seen));
    QVERIFY2(attempts.first() < std::chrono::milliseconds(600), qPrintable(seen));
    for (qsizetype i = 1; i < attempts.size(); ++i)
        QVERIFY2(attempts.at(i) - attempts.at(i - 1) < std::chrono::milliseconds(600), qPrintable(seen));
}

QTEST_GUILESS_MAIN(TestSoundServerOutage)
#include "tst_soundserveroutage.moc"
