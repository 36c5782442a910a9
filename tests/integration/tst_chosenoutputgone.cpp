/*
 * Plays a two-song queue to a null sink named phones on a private sound server, unloads that sink
 * during the first song, and checks that the player pauses, then plays both songs on the default
 * output and moves back to phones once the sink is loaded again. pactl drives the server and
 * reports which sink each stream plays into. A recording of the private_null monitor shows, by
 * loudness and pitch, what is audible on the default output. The case runs twice, once with the
 * equalizer off and once with it on.
 */
#include "support/AudioFixtures.h"
#include "support/MonitorRecording.h"
#include "support/PrivateSoundServer.h"
#include "support/TestHome.h"

#include "platform/DefaultsStore.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/OutputDevices.h"
#include "platform/audio/PulseAudioSink.h"
#include "services/equalizer/EqualizerService.h"
#include "services/player/AudioPlayerService.h"

#include <QNetworkAccessManager>
#include <QProcess>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Sample rate the monitor recording is read at. It sets the warm-up threshold (kRate / 10 = 4410
// frames, a tenth of a second) and is passed to the pitch estimate.
constexpr int kRate = 44100;

// Returns pactl's trimmed standard output. The result is empty when pactl does not finish within
// ten seconds, crashes or exits non-zero, so callers that expect output, such as load-module
// printing the module index, read empty as failure.
QString pactl(const QStringList &arguments)
{
    QProcess process;
    process.start(u"pactl"_s, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The server's names of the sinks that streams play into.
QStringList sinksPlayedTo()
{
    QStringList sinks;
    // Short sink lines start with the sink's index and name, separated by tabs; a sink input
    // carries its sink's index in its second field. For example, input "7\t2\t…" matched with sink
    // "2\tphones\t…" adds "phones". There is one entry per stream, so two streams on one sink give
    // the name twice.
    const QString sinkList = pactl({u"list"_s, u"short"_s, u"sinks"_s});
    const QStringList inputs = pactl({u"list"_s, u"short"_s, u"sink-inputs"_s}).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &input : inputs) {
        const QString sinkIndex = input.section(u'\t', 1, 1);
        for (const QString &sink : sinkList.split(u'\n', Qt::SkipEmptyParts)) {
            if (sink.section(u'\t', 0, 0) == sinkIndex)
                sinks << sink.section(u'\t', 1, 1);
        }
    }
    return sinks;
}

// The id serves as both of the first two text fields, and "album_" plus the id as the album key.
// The length is in seconds and the audio is the given local file.
Song toneSong(const QString &id, const QString &file, double seconds)
{
    return Song(Song::Source::Imported, id, id, u"发生器"_s, u"合成"_s, u"album_"_s + id, seconds, 0,
                QDateTime::currentDateTimeUtc(), std::nullopt, QUrl::fromLocalFile(file));
}

} // namespace

// The user sent playback to a device (headphones, a Bluetooth speaker) that then went away: the
// player pauses, and from then on it plays to the desktop's default output, whatever song comes
// next, until the chosen device is back.
class TestChosenOutputGone : public QObject
{
    Q_OBJECT

private slots:
    void playbackGoesToTheDefaultUntilTheDeviceReturns_data();
    void playbackGoesToTheDefaultUntilTheDeviceReturns();
};

// Each case runs once through the plain media player and once through the equalizer engine, so
// both playback paths must fall back the same way.
void TestChosenOutputGone::playbackGoesToTheDefaultUntilTheDeviceReturns_data()
{
    QTest::addColumn<bool>("throughEqualizer");
    QTest::addRow("media player") << false;
    QTest::addRow("equalizer engine") << true;
}

void TestChosenOutputGone::playbackGoesToTheDefaultUntilTheDeviceReturns()
{
    QFETCH(bool, throughEqualizer);
    AudioFixtures fixtures;
    // Two songs the output cannot share a stream for: another pitch, another sample rate.
    const QString first = fixtures.tone(u"first.flac"_s, 440, 30.0);
    const QString second = fixtures.tone(u"second.wav"_s, 660, 30.0, 48000);
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    PrivateSoundServer server;
    // The private server can take a while to start answering, hence the 20-second wait.
    QTRY_VERIFY_WITH_TIMEOUT(server.answers(), 20000);
    const PrivateSoundServer::Selection selected = server.select();
    const QStringList phones{u"module-null-sink"_s, u"sink_name=phones"_s,
                             u"sink_properties=device.description=耳机"_s};
    // The loaded module's index is kept so the same sink can be unloaded later.
    QString module = pactl(QStringList{u"load-module"_s} + phones);
    QVERIFY(!module.isEmpty());
    MonitorRecording recording(u"private_null"_s, 50);
    QVERIFY(recording.started());
    // Waits until more than a tenth of a second has been recorded, so the monitor is known to
    // deliver sound before any playback starts.
    QTRY_VERIFY_WITH_TIMEOUT(recording.recordedFrames() > kRate / 10, 10000);

    TestHome home;
    const std::unique_ptr<DefaultsStore> defaults = home.openDefaults();
    QNetworkAccessManager network;
    // The equalizer and the player are built with the same factory, so either path plays through a
    // new PulseAudioSink.
    const MediaPlayer::SinkFactory sinkFactory = [] { return std::make_unique<PulseAudioSink>(); };
    EqualizerService equalizer(*defaults, sinkFactory);
    equalizer.setIsEnabled(throughEqualizer);
    AudioPlayerService::Dependencies dependencies;
    dependencies.defaults = defaults.get();
    dependencies.network = &network;
    dependencies.artworkCacheDirectory = home.filePath(u"covers"_s);
    dependencies.clock = [] { return QDateTime::currentDateTimeUtc(); };
    dependencies.sinkFactory = sinkFactory;
    dependencies.equalizer = &equalizer;
    AudioPlayerService player(dependencies);
    const QList<Song> queue{toneSong(u"first"_s, first, 30.0), toneSong(u"second"_s, second, 30.0)};
    // Chosen from the output menu, which lists what the session's device list holds.
    const OutputDevices &devices = player.audioSession().devices();
    QTRY_VERIFY_WITH_TIMEOUT(std::ranges::any_of(devices.outputs(), [](const OutputDevice &device) {
        return device.id == "phones";
    }), 20000);
    player.playSong(queue.first(), queue);
    player.setOutputDevice("phones");
    QTRY_VERIFY_WITH_TIMEOUT(player.currentTime() > 1.0, 10000);
    // Exactly one stream must exist, and it must play into phones, before the device is taken
    // away.
    QTRY_COMPARE_WITH_TIMEOUT(sinksPlayedTo(), QStringList{u"phones"_s}, 5000);

    // True when the last 0.3 s of recording has RMS above 0.02 and a median pitch within 10 Hz of
    // the expected one. 440 and 660 Hz are 220 Hz apart, so one song cannot pass for the other.
    const auto heard = [&recording](double pitch) {
        const std::vector<float> last = recording.last(0.3);
        return rootMeanSquare(last) > 0.02 && std::abs(medianPitch(last, 2, kRate) - pitch) < 10;
    };
    // Unloading the module removes the chosen device while it plays; the player must then stop
    // within 5 seconds.
    QVERIFY(pactl({u"unload-module"_s, module}).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 5000);

    // Resuming after that pause must reach the default output, which the 440 Hz tone on the
    // recording shows.
    player.play();
    QTRY_VERIFY2_WITH_TIMEOUT(heard(440), "Play: nothing on the default output", 10000);

    // The next song has another sample rate, so it gets a new stream, and that stream must also go
    // to the default output.
    player.next();
    QTRY_VERIFY_WITH_TIMEOUT(player.currentSong() && player.currentSong()->id() == u"second"_s, 5000);
    QTRY_VERIFY2_WITH_TIMEOUT(heard(660), "Next: nothing on the default output", 10000);
    QVERIFY(player.isPlaying());

    // The chosen device is back: the song goes there again.
    module = pactl(QStringList{u"load-module"_s} + phones);
    QVERIFY(!module.isEmpty());
    // With phones loaded again the stream must move back to it while playing, and the chosen
    // device id must still be phones.
    QTRY_COMPARE_WITH_TIMEOUT(sinksPlayedTo(), QStringList{u"phones"_s}, 5000);
    QVERIFY(player.isPlaying());
    QCOMPARE(player.outputDevice(), QByteArray("phones"));
}

QTEST_GUILESS_MAIN(TestChosenOutputGone)
#include "tst_chosenoutputgone.moc"
