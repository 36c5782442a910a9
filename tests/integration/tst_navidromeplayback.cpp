/*
 * An integration test that plays one song from a local Subsonic test server, serving a generated
 * three-second 880 Hz tone, through NavidromeService and AudioPlayerService, and records the
 * sink's monitor with parec while it plays. Once the player is destroyed and the recorder stopped,
 * it checks three things: the server received the stream request, no console line leaked the URL
 * token or the password, and the recorded sound has the tone's pitch.
 */
#include "models/NavidromeConfig.h"
#include "platform/DefaultsStore.h"
#include "platform/KeychainHelper.h"
#include "platform/audio/QtAudioSink.h"
#include "services/navidrome/NavidromeService.h"
#include "services/player/AudioPlayerService.h"
#include "support/AudioFixtures.h"
#include "support/ConsoleCapture.h"
#include "support/SubsonicTestServer.h"
#include "support/TestHome.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QUrlQuery>

#include <cmath>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

// A Navidrome song from the server list to the loudspeaker: the server saved with its password in
// the real keychain, connected, its random songs loaded, one played by the player through our own
// HTTP stream into the test session's PulseAudio null sink, and what the sink played recorded
// from its monitor.
class TestNavidromePlayback : public QObject
{
    Q_OBJECT

private slots:
    void aNavidromeSongIsHeard();
};

void TestNavidromePlayback::aNavidromeSongIsHeard()
{
    // An empty or unset variable means the test session's sink is absent, so the test skips rather
    // than fails.
    const QString sink = qEnvironmentVariable("LYRABOX_TEST_PULSE_SINK");
    if (sink.isEmpty())
        QSKIP("needs the PulseAudio null sink and keyring of the test session (scripts/test.sh)");
    AudioFixtures fixtures;
    const QString file = fixtures.tone(u"tone.mp3"_s, 880, 3.0);
    QVERIFY(!file.isEmpty());
    QFile audio(file);
    QVERIFY(audio.open(QIODevice::ReadOnly));

    SubsonicTestServer server(u"alice"_s, u"p@ss word"_s);
    QVERIFY(server.listen());
    server.addTrack({u"tr-1"_s, u"测试音"_s, u"发生器"_s, u"合成"_s, u"al-1"_s, 3, 1, u"mf-tr-1"_s});
    server.setAudio(u"tr-1"_s, audio.readAll(), "audio/mpeg");

    TestHome home;
    auto defaults = home.openDefaults();
    QNetworkAccessManager network;
    NavidromeService navidrome(NavidromeService::Dependencies{defaults.get(), &network});
    const NavidromeConfig config(u"家里"_s, server.serverURL(), u"alice"_s);
    // QTest fails the test if this ignored message is never logged, so the keychain save must
    // actually report success under this exact key.
    QTest::ignoreMessage(QtInfoMsg, qPrintable(u"✓ Keychain: 保存成功 - "_s + config.passwordKeychainKey()));
    // saveConfig returns something that tests false on success, hence the negation.
    QVERIFY(!navidrome.saveConfig(config, u"p@ss word"_s));
    // The password lives in the real keychain, so the guard removes it even when a later check
    // returns early.
    const auto removePassword = qScopeGuard([&config] { KeychainHelper::remove(config.passwordKeychainKey()); });

    bool connected = false;
    navidrome.connect(config, [&connected](const std::optional<NavidromeServiceError> &failure) {
        connected = !failure;
    });
    QTRY_VERIFY(connected);
    navidrome.loadDefaultSongs();
    QTRY_COMPARE(navidrome.songs().size(), 1);
    const Song song = navidrome.songs().first();

    // The recorder starts before playback so the whole tone is captured; its output is appended as
    // it arrives.
    QProcess recorder;
    QByteArray recorded;
    recorder.start(u"parec"_s, {u"--device=%1.monitor"_s.arg(sink), u"--format=float32le"_s, u"--rate=44100"_s,
                                u"--channels=2"_s, u"--raw"_s});
    QVERIFY(recorder.waitForStarted(5000));
    connect(&recorder, &QProcess::readyReadStandardOutput, this, [&] { recorded += recorder.readAllStandardOutput(); });

    AudioPlayerService::Dependencies dependencies;
    dependencies.defaults = defaults.get();
    dependencies.network = &network;
    dependencies.artworkCacheDirectory = home.filePath(u"covers"_s);
    dependencies.clock = [] { return QDateTime::currentDateTimeUtc(); };
    dependencies.sinkFactory = [&sink] { return std::make_unique<QtAudioSink>(sink.toUtf8()); };
    ConsoleCapture console;
    {
        // The player lives only in this block, so its output stops before the recorder is
        // terminated below.
        AudioPlayerService player(dependencies);
        player.playSong(song, navidrome.songs());
        // 1.5 s is halfway through the 3 s tone, well past start-up but before the end.
        QTRY_VERIFY_WITH_TIMEOUT(player.currentTime() > 1.5, 10000);
        QVERIFY(player.isPlaying());
        QVERIFY2(std::abs(player.duration() - 3.0) < 0.2, qPrintable(QString::number(player.duration())));
        QCOMPARE(player.playError(), std::nullopt);
    }
    recorder.terminate();
    recorder.waitForFinished(5000);
    // Output still buffered after the process ends would otherwise be lost.
    recorded += recorder.readAllStandardOutput();

    // The player fetched the signed stream address itself (FFmpeg was handed bytes, not the
    // address), and no console line shows the token or the salt of any address.
    const QList<TestHttpRequest> streams = server.calls(u"stream"_s);
    QVERIFY(!streams.isEmpty());
    QCOMPARE(streams.first().queryValue(u"id"_s), u"tr-1"_s);
    // The token is the "t" query item of the song's signed stream URL.
    const QString token = QUrlQuery(*song.assetURL()).queryItemValue(u"t"_s);
    for (const QString &line : console.lines())
        QVERIFY2(!line.contains(token) && !line.contains(u"p@ss"_s), qPrintable(line));

    // The integer division drops a trailing partial float; the data is interleaved float32 stereo.
    std::vector<float> samples(size_t(recorded.size()) / sizeof(float));
    std::memcpy(samples.data(), recorded.constData(), samples.size() * sizeof(float));
    std::vector<float> loud;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        // Only the left channel decides where sound begins; from the first sample above 0.001 on,
        // every frame is kept, trimming only the leading silence.
        if (std::abs(samples[i]) > 0.001f || !loud.empty()) {
            loud.push_back(samples[i]);
            loud.push_back(samples[i + 1]);
        }
    }
    // 44100 floats are 22050 stereo frames, half a second at 44100 Hz.
    QVERIFY2(loud.size() > 44100, "nothing was heard");
    const double pitch = medianPitch(loud, 2, 44100);
    // The median pitch must lie within 15 Hz of the tone, i.e. between 865 and 895 Hz.
    QVERIFY2(std::abs(pitch - 880) < 15, qPrintable(QString::number(pitch)));
}

QTEST_GUILESS_MAIN(TestNavidromePlayback)
#include "tst_navidromeplayback.moc"
