#include "support/AudioFixtures.h"
#include "support/EventBarrier.h"
#include "support/MonitorRecording.h"
#include "support/PrivateSoundServer.h"
#include "support/ProcessActivity.h"
#include "support/SoundServerReturn.h"
#include "support/TestHome.h"

#include "platform/DefaultsStore.h"
#include "platform/audio/DecodingLibrary.h"
#include "platform/audio/MediaPlayer.h"
#include "platform/audio/ParametricEqualizer.h"
#include "platform/audio/PulseAudioSink.h"
#include "platform/audio/QtAudioSink.h"
#include "platform/mpris/MprisService.h"
#include "services/equalizer/EqualizerService.h"
#include "services/player/AudioPlayerService.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <thread>

namespace {

constexpr int kRate = 44100;

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The two outputs that play to a sound server: PulseAudioSink where a PulseAudio server answers
// (every PulseAudio or PipeWire desktop), QtAudioSink elsewhere.
std::unique_ptr<AudioSink> makeSink(const QString &kind, const QByteArray &deviceId)
{
    if (kind == QLatin1String("PulseAudioSink"))
        return std::make_unique<PulseAudioSink>(deviceId);
    return std::make_unique<QtAudioSink>(deviceId);
}

void addSinkRows()
{
    QTest::addColumn<QString>("sink");
    for (const char *kind : {"QtAudioSink", "PulseAudioSink"})
        QTest::addRow("%s", kind) << QString::fromLatin1(kind);
}

// Whether the recording holds sound from a moment on (nothing played before it), and the first
// of it within `bound` of the moment; waits for it to arrive.
bool heardWithin(const MonitorRecording &recording, std::chrono::steady_clock::time_point moment,
                 std::chrono::milliseconds bound)
{
    std::optional<qsizetype> first;
    if (!QTest::qWaitFor([&] { return (first = recording.firstAudibleFrame(recording.frameAt(moment))).has_value(); }, 15000))
        return false;
    const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(recording.playedAt(*first) - moment);
    qInfo().noquote() << QStringLiteral("heard %1 ms after it was asked for").arg(after.count());
    return after < bound;
}

bool hasOutput(const QByteArray &id)
{
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    return std::any_of(outputs.begin(), outputs.end(), [&id](const QAudioDevice &device) { return device.id() == id; });
}

// A null sink of the test's own, so sound other tests play meanwhile is not recorded; removed with
// the object.
class OwnNullSink
{
public:
    OwnNullSink()
        : m_name(QStringLiteral("lyrabox_e2e_%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_count))
    {
        m_module = run(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                                  QStringLiteral("sink_name=") + m_name,
                                                  QStringLiteral("rate=%1").arg(kRate), QStringLiteral("channels=2")});
    }
    ~OwnNullSink()
    {
        if (!m_module.isEmpty())
            run(QStringLiteral("pactl"), {QStringLiteral("unload-module"), m_module});
    }
    bool loaded() const { return !m_module.isEmpty(); }
    const QString &name() const { return m_name; }
    MediaPlayer::SinkFactory factory(const QString &kind) const
    {
        return [kind, id = m_name.toUtf8()] { return makeSink(kind, id); };
    }
    // How the server describes the stream with this index.
    static QString describe(const QString &stream)
    {
        return run(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")})
            .split(QStringLiteral("Sink Input #"))
            .filter(QRegularExpression(QStringLiteral("^") + stream + QStringLiteral("\\n")))
            .value(0);
    }
    // The server's indexes of the streams that play into this sink.
    QStringList streams() const
    {
        const QString sinkIndex = run(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")})
                                      .split(QLatin1Char('\n'))
                                      .filter(m_name)
                                      .value(0)
                                      .section(QLatin1Char('\t'), 0, 0);
        QStringList indexes;
        const QStringList inputs = run(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &input : inputs) {
            if (input.section(QLatin1Char('\t'), 1, 1) == sinkIndex)
                indexes << input.section(QLatin1Char('\t'), 0, 0);
        }
        return indexes;
    }

private:
    static inline int s_count = 0;
    QString m_name;
    QString m_module;
};

// A player with a home, settings and an equalizer of its own, playing through the outputs the
// factory makes, by the equalizer's road when asked.
class PlayerOnItsOwnHome
{
public:
    PlayerOnItsOwnHome(const MediaPlayer::SinkFactory &factory, bool throughEqualizer)
        : m_defaults(m_home.openDefaults())
        , m_equalizer(*m_defaults, factory)
    {
        m_equalizer.setIsEnabled(throughEqualizer);
        AudioPlayerService::Dependencies dependencies;
        dependencies.defaults = m_defaults.get();
        dependencies.network = &m_network;
        dependencies.artworkCacheDirectory = m_home.filePath(QStringLiteral("covers"));
        dependencies.clock = [] { return QDateTime::currentDateTimeUtc(); };
        dependencies.sinkFactory = factory;
        dependencies.equalizer = &m_equalizer;
        m_player = std::make_unique<AudioPlayerService>(dependencies);
    }

    AudioPlayerService &player() { return *m_player; }

private:
    TestHome m_home;
    std::unique_ptr<DefaultsStore> m_defaults;
    QNetworkAccessManager m_network;
    EqualizerService m_equalizer;
    std::unique_ptr<AudioPlayerService> m_player;
};

} // namespace

// The real output path end to end, through each output that plays to a sound server: decoder,
// pipeline, sink, the PulseAudio server of the test session, captured from a null sink's monitor.
class AudioOutputTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void soundComesOutStopsOnPauseAndMovesOnSeek_data() { addSinkRows(); }
    void soundComesOutStopsOnPauseAndMovesOnSeek();
    void outputComesBackAfterTheServerDropsIt_data();
    void outputComesBackAfterTheServerDropsIt();
    void publishedPositionIsTheSampleBeingHeard_data() { addSinkRows(); }
    void publishedPositionIsTheSampleBeingHeard();
    void pausedOutputIsSuspended_data() { addSinkRows(); }
    void pausedOutputIsSuspended();
    void integerSourceGoesOutAsItsOwnSamples_data();
    void integerSourceGoesOutAsItsOwnSamples();
    void playbackMovesToTheChosenOutput_data();
    void playbackMovesToTheChosenOutput();
    void pauseAndPlayWhileTheOutputReopens();
    void callPausesTheMusicUntilItEnds_data();
    void callPausesTheMusicUntilItEnds();

private:
    void outputComesBackAfterTheServerRestarts(const QString &file, const QString &sink);
};

void AudioOutputTest::init()
{
    if (qEnvironmentVariableIsEmpty("LYRABOX_TEST_PULSE_SINK"))
        QSKIP("no PulseAudio null sink (scripts/test.sh starts one)");
}

void AudioOutputTest::soundComesOutStopsOnPauseAndMovesOnSeek()
{
    QFETCH(QString, sink);
    AudioFixtures fixtures;
    // Four seconds at 440 Hz, then four at 1320 Hz.
    const QString file = fixtures.toneSequence(QStringLiteral("two-tones.flac"), {440, 1320}, 4.0);
    QVERIFY(!file.isEmpty());

    TestHome home;
    auto defaults = home.openDefaults();
    QNetworkAccessManager network;
    AudioPlayerService::Dependencies dependencies;
    dependencies.defaults = defaults.get();
    dependencies.network = &network;
    dependencies.artworkCacheDirectory = home.filePath(QStringLiteral("covers"));
    dependencies.clock = [] { return QDateTime::currentDateTimeUtc(); };
    // A null sink of this test's own, so sound other tests play meanwhile is not recorded.
    const QString ownSink = QStringLiteral("lyrabox_e2e_%1").arg(QCoreApplication::applicationPid());
    const QString module = run(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                                          QStringLiteral("sink_name=") + ownSink,
                                                          QStringLiteral("rate=%1").arg(kRate), QStringLiteral("channels=2")});
    QVERIFY2(!module.isEmpty(), "pactl could not add a null sink");
    const auto unload = qScopeGuard([module] { run(QStringLiteral("pactl"), {QStringLiteral("unload-module"), module}); });
    QTRY_VERIFY(hasOutput(ownSink.toUtf8()));
    dependencies.sinkFactory = [&ownSink, sink] { return makeSink(sink, ownSink.toUtf8()); };
    AudioPlayerService player(dependencies);

    MonitorRecording recording(ownSink);
    QVERIFY(recording.started());
    QTRY_VERIFY(recording.recordedFrames() > kRate / 10);

    // The first song a process plays opens the decoding library (some eighty libraries, seconds on
    // a loaded machine); that is a start-up cost, not the output's, and the first row pays it.
    QVERIFY(DecodingLibrary::shared().decoding());
    const auto playedAt = std::chrono::steady_clock::now();
    player.playSong(Song(Song::Source::Imported, QStringLiteral("tone"), QStringLiteral("测试音"), QStringLiteral("发生器"), QStringLiteral("合成"),
                         QStringLiteral("album_t"), 8.0, 0, QDateTime::currentDateTimeUtc(), std::nullopt,
                         QUrl::fromLocalFile(file)));
    QTRY_VERIFY(player.currentTime() > 2.0);
    QVERIFY2(heardWithin(recording, playedAt, std::chrono::seconds(1)), "the song was not heard within 1 s of play");
    const std::vector<float> playing = recording.last(0.5);
    QVERIFY2(rootMeanSquare(playing) > 0.02, qPrintable(QString::number(rootMeanSquare(playing))));
    const double firstPitch = medianPitch(playing, 2, kRate);
    QVERIFY2(std::abs(firstPitch - 440) < 10, qPrintable(QString::number(firstPitch)));

    player.pause();
    const qsizetype pausedAt = recording.recordedFrames();
    QTRY_VERIFY(recording.recordedFrames() > pausedAt + kRate * 6 / 10);
    const std::vector<float> paused = recording.last(0.4);
    QVERIFY2(rootMeanSquare(paused) < 0.001, qPrintable(QString::number(rootMeanSquare(paused))));

    player.seek(5.0);
    const auto resumedAt = std::chrono::steady_clock::now();
    player.play();
    QTRY_VERIFY(player.currentTime() > 6.2);
    QVERIFY2(heardWithin(recording, resumedAt, std::chrono::seconds(1)), "the song was not heard within 1 s of resuming");
    const std::vector<float> moved = recording.last(0.4);
    const double secondPitch = medianPitch(moved, 2, kRate);
    QVERIFY2(std::abs(secondPitch - 1320) < 25, qPrintable(QString::number(secondPitch)));
}

void AudioOutputTest::outputComesBackAfterTheServerDropsIt_data()
{
    QTest::addColumn<QString>("sink");
    QTest::addColumn<bool>("serverRestarts");
    QTest::addColumn<QString>("lostLine");
    QTest::addRow("QtAudioSink, stream ended") << QStringLiteral("QtAudioSink") << false
                                               << QStringLiteral("^🔁 Audio output stopped with an error: reopening it$");
    QTest::addRow("PulseAudioSink, stream ended") << QStringLiteral("PulseAudioSink") << false
                                                  << QStringLiteral("^🔇 Audio output lost \\(.*\\): reconnecting$");
    // Qt's own connection never plays again after its server went away: only the PulseAudio
    // output is tried with a server that dies and comes back.
    QTest::addRow("PulseAudioSink, server restarted") << QStringLiteral("PulseAudioSink") << true
                                                      << QStringLiteral("^🔇 Audio output lost \\(.*\\): reconnecting$");
}

// The server drops the stream, or dies and is started again: the output opens again by itself and
// says so, and the song is heard again after a short silence.
void AudioOutputTest::outputComesBackAfterTheServerDropsIt()
{
    QFETCH(QString, sink);
    QFETCH(bool, serverRestarts);
    QFETCH(QString, lostLine);
    AudioFixtures fixtures;
    const QString file = fixtures.tone(QStringLiteral("long.flac"), 440, 20.0);
    QVERIFY(!file.isEmpty());
    if (serverRestarts) {
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(lostLine));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^🔊 Audio output is back")));
        outputComesBackAfterTheServerRestarts(file, sink);
        return;
    }
    OwnNullSink output;
    QVERIFY2(output.loaded(), "pactl could not add a null sink");
    QTRY_VERIFY(hasOutput(output.name().toUtf8()));
    MediaPlayer player(output.factory(sink));
    MonitorRecording recording(output.name());
    QVERIFY(recording.started());
    player.replaceCurrentItem(file);
    player.play();
    QTRY_VERIFY(player.currentTime() > 1.0);
    QTRY_COMPARE(output.streams().size(), 1);

    // pactl cannot kill a stream; pacmd can, through the server's command-line socket.
    const QString cli = run(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-cli-protocol-unix")});
    const auto unloadCli = qScopeGuard([cli] {
        if (!cli.isEmpty())
            run(QStringLiteral("pactl"), {QStringLiteral("unload-module"), cli});
    });
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(lostLine));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^🔊 Audio output is back")));
    const QString killed = output.streams().constFirst();
    const auto killedAt = std::chrono::steady_clock::now();
    QProcess::execute(QStringLiteral("pacmd"), {QStringLiteral("kill-sink-input"), killed});
    QTRY_VERIFY(!output.streams().contains(killed));
    QTRY_COMPARE(output.streams().size(), 1);
    // The silence the kill made starts no earlier than the frame the server played at the kill (an
    // underrun before it, on a busy machine, is no part of it), and what follows it is the
    // reopened stream. Every output waits at least 100 ms before it reopens.
    std::optional<MonitorRecording::Silence> silence;
    std::optional<std::vector<float>> after;
    QTRY_VERIFY_WITH_TIMEOUT((silence = recording.firstSilence(recording.frameAt(killedAt), kRate / 20))
                                 && (after = recording.span(silence->end + kRate / 10, 0.4)),
                             15000);
    qInfo().noquote() << QStringLiteral("silent for %1 ms after the kill").arg(silence->length().count());
    // QAudioSink says nothing when the server kills its stream, so that output notices only that
    // the stream stopped taking samples; either output is back within a second.
    QVERIFY2(silence->length() < std::chrono::seconds(1), qPrintable(QString::number(silence->length().count())));
    QVERIFY2(rootMeanSquare(*after) > 0.02, qPrintable(QString::number(rootMeanSquare(*after))));
    const double pitch = medianPitch(*after, 2, kRate);
    QVERIFY2(std::abs(pitch - 440) < 10, qPrintable(QString::number(pitch)));
}

// The server of the test's own dies (as in a crash) and stays away long enough for the output's
// tries to reconnect to have spread out; once it answers again the song is heard soon, as the user
// who restarted it expects. (bench_playback prints how soon: about 0.4 s on an idle machine.)
void AudioOutputTest::outputComesBackAfterTheServerRestarts(const QString &file, const QString &sink)
{
    PrivateSoundServer server;
    QTRY_VERIFY_WITH_TIMEOUT(server.answers(), 20000);
    const PrivateSoundServer::Selection selected = server.select();
    const QString serverSink = QStringLiteral("private_null");
    MediaPlayer player([sink, serverSink] { return makeSink(sink, serverSink.toUtf8()); });
    player.replaceCurrentItem(file);
    player.play();
    QTRY_VERIFY(player.currentTime() > 1.0);

    server.kill();
    QElapsedTimer outage;
    outage.start();
    QTRY_COMPARE_WITH_TIMEOUT(player.timeControlStatus(), MediaPlayer::TimeControlStatus::WaitingToPlayAtSpecifiedRate,
                              5000);
    // How long the server stays away is what is tried here: as long as a restart by hand takes.
    QVERIFY(QTest::qWaitFor([&outage] { return outage.hasExpired(4200); }, 10000));
    SoundServerReturn comeback(server, serverSink);
    QString failure;
    QVERIFY2(comeback.bringBack(&failure), qPrintable(failure));
    std::optional<std::chrono::milliseconds> heard;
    QTRY_VERIFY_WITH_TIMEOUT((heard = comeback.heardAfterAnswer()).has_value(), 15000);
    qInfo().noquote() << QStringLiteral("heard %1 ms after the server answered again").arg(heard->count());
    // A try every 200 ms and a new stream: about 150 ms even on two cores that a busy loop shares
    // with the test and both servers; an output whose tries had spread out waits up to 2 s more.
    QVERIFY2(*heard < std::chrono::seconds(1), qPrintable(QString::number(heard->count())));
    const MonitorRecording &recording = comeback.recording();
    std::optional<std::vector<float>> after;
    QTRY_VERIFY_WITH_TIMEOUT(after = recording.span(*recording.firstAudibleFrame(0) + kRate / 10, 0.4), 15000);
    QVERIFY2(std::abs(medianPitch(*after, 2, kRate) - 440) < 10, qPrintable(QString::number(medianPitch(*after, 2, kRate))));
    QCOMPARE(player.timeControlStatus(), MediaPlayer::TimeControlStatus::Playing);
}

// The published position is that of the sample being heard: the moment it reaches a mark in the
// file is the moment the server plays the mark, not the moment the mark left the ring.
void AudioOutputTest::publishedPositionIsTheSampleBeingHeard()
{
    QFETCH(QString, sink);
    AudioFixtures fixtures;
    // One second of silence, then a tone (amplitude 1/8): the mark is its first sample.
    const QString file = fixtures.runFfmpeg({"-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo:d=1", "-f", "lavfi", "-i",
                                                "sine=frequency=1000:sample_rate=44100:duration=1", "-filter_complex",
                                                "[1:a]aformat=channel_layouts=stereo[t];[0:a][t]concat=n=2:v=0:a=1"},
                                            QStringLiteral("mark.wav"));
    QVERIFY(!file.isEmpty());
    OwnNullSink output;
    QVERIFY2(output.loaded(), "pactl could not add a null sink");
    QTRY_VERIFY(hasOutput(output.name().toUtf8()));
    MediaPlayer player(output.factory(sink));
    MonitorRecording recording(output.name(), 5);
    QVERIFY(recording.started());
    QTRY_VERIFY(recording.recordedFrames() > kRate / 10);
    player.replaceCurrentItem(file);
    player.play();
    // Looked at every millisecond: when the published position reaches the mark.
    std::optional<std::chrono::steady_clock::time_point> published;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!published && player.currentTime() >= 1.0)
            published = std::chrono::steady_clock::now();
    });
    watch.start(1);
    QTRY_VERIFY_WITH_TIMEOUT(published.has_value(), 5000);
    QTRY_VERIFY(recording.firstLoudFrameTime(0.03).has_value());
    const double aheadMs = std::chrono::duration<double, std::milli>(*recording.firstLoudFrameTime(0.03) - *published).count();
    qInfo().noquote() << QStringLiteral("published position ahead of what is heard by %1 ms").arg(aheadMs, 0, 'f', 1);
    QVERIFY2(std::abs(aheadMs) < 40, qPrintable(QString::number(aheadMs)));
}

// Paused, the stream is suspended: nothing is fed to the server and no thread wakes.
void AudioOutputTest::pausedOutputIsSuspended()
{
    QFETCH(QString, sink);
    AudioFixtures fixtures;
    const QString file = fixtures.tone(QStringLiteral("pause.flac"), 440, 10.0);
    QVERIFY(!file.isEmpty());
    OwnNullSink output;
    QVERIFY2(output.loaded(), "pactl could not add a null sink");
    QTRY_VERIFY(hasOutput(output.name().toUtf8()));
    MediaPlayer player(output.factory(sink));
    player.replaceCurrentItem(file);
    player.play();
    QTRY_VERIFY(player.currentTime() > 0.5);
    player.pause();
    // The stream's own last steps after the pause take a moment on a busy machine: a suspended
    // output soon has a quiet second, a fed one never.
    const ProcessActivity::Window quiet = ProcessActivity::quietestWindow(
        std::chrono::seconds(1), std::chrono::seconds(20),
        [](const ProcessActivity::Window &window) { return window.contextSwitches < 20 && window.cpuPercent < 1.0; });
    const qint64 switches = quiet.contextSwitches;
    const double cpu = quiet.cpuPercent;
    qInfo().noquote() << QStringLiteral("paused player: %1 % of a core, %2 thread wake-ups in 1 s").arg(cpu, 0, 'f', 2).arg(switches);
    QVERIFY2(switches < 20, qPrintable(QString::number(switches)));
    QVERIFY2(cpu < 1.0, qPrintable(QString::number(cpu)));
    const QStringList streams = output.streams();
    QCOMPARE(streams.size(), 1);
    const QString described = OwnNullSink::describe(streams.constFirst());
    QVERIFY2(described.contains(QStringLiteral("Corked: yes")), qPrintable(described));
}

void AudioOutputTest::integerSourceGoesOutAsItsOwnSamples_data()
{
    QTest::addColumn<float>("volume");
    QTest::addColumn<bool>("throughEqualizer");
    QTest::addColumn<QString>("streamFormat");
    QTest::addColumn<int>("tolerance");
    QTest::addRow("as it is") << 1.0f << false << QStringLiteral("s16le") << 0;
    QTest::addRow("half volume") << 0.5f << false << QStringLiteral("s16le") << 1;
    QTest::addRow("through the equalizer") << 1.0f << true << QStringLiteral("float32le") << 1;
}

// A 16-bit source goes to the server as 16-bit samples, which the server need not convert: with
// nothing changing them, the device gets the file's own samples bit for bit; a volume scales them;
// the equalizer's samples go out as the float it made them in.
void AudioOutputTest::integerSourceGoesOutAsItsOwnSamples()
{
    QFETCH(float, volume);
    QFETCH(bool, throughEqualizer);
    QFETCH(QString, streamFormat);
    QFETCH(int, tolerance);
    AudioFixtures fixtures;
    const QString file = fixtures.runFfmpeg({"-f", "lavfi", "-i", "anoisesrc=d=4:c=pink:r=44100:a=0.3", "-ac", "2",
                                                "-sample_fmt", "s16"},
                                            QStringLiteral("noise.flac"));
    QVERIFY(!file.isEmpty());
    const QString raw = fixtures.runFfmpeg({"-i", file, "-f", "s16le"}, QStringLiteral("noise.raw"));
    QFile rawFile(raw);
    QVERIFY(rawFile.open(QIODevice::ReadOnly));
    const QByteArray sourceBytes = rawFile.readAll();
    const auto *source = reinterpret_cast<const qint16 *>(sourceBytes.constData());
    const qsizetype sourceSamples = sourceBytes.size() / 2;

    OwnNullSink output;
    QVERIFY2(output.loaded(), "pactl could not add a null sink");
    QTRY_VERIFY(hasOutput(output.name().toUtf8()));
    QProcess parec;
    QByteArray recorded;
    parec.start(QStringLiteral("parec"), {QStringLiteral("--device=") + output.name() + QStringLiteral(".monitor"),
                                          QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(kRate),
                                          QStringLiteral("--channels=2"), QStringLiteral("--raw")});
    QObject::connect(&parec, &QProcess::readyReadStandardOutput, [&] { recorded += parec.readAllStandardOutput(); });
    const auto stopRecording = qScopeGuard([&parec] {
        parec.kill();
        parec.waitForFinished();
    });
    QVERIFY(parec.waitForStarted());
    QTRY_VERIFY(recorded.size() > kRate / 10 * 4);

    MediaPlayer player(output.factory(QStringLiteral("PulseAudioSink")));
    player.setVolume(volume);
    player.replaceCurrentItem(file, throughEqualizer ? std::make_shared<ParametricEqualizer>() : nullptr);
    player.play();
    QTRY_VERIFY(player.currentTime() > 2.0);
    QTRY_COMPARE(output.streams().size(), 1);
    const QString described = OwnNullSink::describe(output.streams().constFirst());
    // pactl describes the stream's sample format in one line ending "<format> 2ch 44100Hz".
    QVERIFY2(described.contains(QStringLiteral(": %1 2ch 44100Hz").arg(streamFormat)), qPrintable(described));

    // Where the file starts in the recording: its first 64 samples, scaled as the volume does.
    const auto expected = [&](qsizetype i) { return double(source[i]) * double(volume); };
    const auto *heard = reinterpret_cast<const qint16 *>(recorded.constData());
    const qsizetype heardSamples = recorded.size() / 2;
    const auto matchesFrom = [&](qsizetype start, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i) {
            if (std::abs(double(heard[start + i]) - expected(i)) > tolerance + 0.5)
                return false;
        }
        return true;
    };
    std::optional<qsizetype> start;
    for (qsizetype at = 0; at + 2 * kRate < heardSamples && !start; at += 2) {
        if (matchesFrom(at, 64))
            start = at;
    }
    QVERIFY2(start, "the file's first samples are not in the recording");
    // A second of it, sample for sample.
    const qsizetype compared = std::min<qsizetype>(2 * kRate, sourceSamples);
    for (qsizetype i = 0; i < compared; ++i) {
        if (std::abs(double(heard[*start + i]) - expected(i)) > tolerance + 0.5)
            QFAIL(qPrintable(QStringLiteral("sample %1: heard %2, the file has %3").arg(i).arg(heard[*start + i]).arg(source[i])));
    }
}

void AudioOutputTest::playbackMovesToTheChosenOutput_data()
{
    QTest::addColumn<bool>("throughEqualizer");
    QTest::addColumn<QString>("sink");
    for (const char *kind : {"QtAudioSink", "PulseAudioSink"}) {
        QTest::addRow("media player, %s", kind) << false << QString::fromLatin1(kind);
        QTest::addRow("equalizer engine, %s", kind) << true << QString::fromLatin1(kind);
    }
}

// The user picks another output while a song plays, on either road: the stream leaves the first
// device for the chosen one, and the song goes on from where it was, still playing; choosing the
// default output (the session's own null sink) takes it away from both.
void AudioOutputTest::playbackMovesToTheChosenOutput()
{
    QFETCH(bool, throughEqualizer);
    QFETCH(QString, sink);
    AudioFixtures fixtures;
    const QString file = fixtures.tone(QStringLiteral("move.flac"), 440, 30.0);
    QVERIFY(!file.isEmpty());
    OwnNullSink first;
    OwnNullSink second;
    QVERIFY2(first.loaded() && second.loaded(), "pactl could not add a null sink");
    QTRY_VERIFY(hasOutput(first.name().toUtf8()) && hasOutput(second.name().toUtf8()));
    PlayerOnItsOwnHome own([sink] { return makeSink(sink, {}); }, throughEqualizer);
    AudioPlayerService &player = own.player();
    // Chosen before anything played: the output, once made, opens there.
    player.setOutputDevice(first.name().toUtf8());
    player.playSong(Song(Song::Source::Imported, QStringLiteral("move"), QStringLiteral("换个设备"), QStringLiteral("发生器"), QStringLiteral("合成"),
                         QStringLiteral("album_m"), 30.0, 0, QDateTime::currentDateTimeUtc(), std::nullopt,
                         QUrl::fromLocalFile(file)));
    QTRY_VERIFY(player.currentTime() > 1.0);
    QTRY_COMPARE(first.streams().size(), 1);
    QCOMPARE(second.streams().size(), 0);

    MonitorRecording recording(second.name());
    QVERIFY(recording.started());
    // Recording before the choice, so the moment the sound reaches the second output is in it.
    QTRY_VERIFY(recording.recordedFrames() > 0);
    const double before = player.currentTime();
    const auto chosenAt = std::chrono::steady_clock::now();
    player.setOutputDevice(second.name().toUtf8());
    QTRY_COMPARE(second.streams().size(), 1);
    QTRY_COMPARE(first.streams().size(), 0);
    QVERIFY(player.isPlaying());
    // On from where it was: no jump back to the start, and no jump ahead either.
    const double after = player.currentTime();
    QVERIFY2(after >= before && after < before + 1.0, qPrintable(QStringLiteral("%1 → %2").arg(before).arg(after)));
    QTRY_VERIFY(player.currentTime() > after + 1.0);
    // What the second output played from the moment the sound reached it, read from the recording
    // itself: its last frames may still be the silence from before the choice.
    std::optional<qsizetype> reached;
    std::optional<std::vector<float>> heard;
    QTRY_VERIFY_WITH_TIMEOUT((reached = recording.firstAudibleFrame(0)) && (heard = recording.span(*reached + kRate / 10, 0.5)),
                             15000);
    const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(recording.playedAt(*reached) - chosenAt);
    qInfo().noquote() << QStringLiteral("heard on the chosen output %1 ms after the choice").arg(silent.count());
    QVERIFY2(silent < std::chrono::seconds(1), qPrintable(QString::number(silent.count())));
    QVERIFY2(rootMeanSquare(*heard) > 0.02, qPrintable(QString::number(rootMeanSquare(*heard))));
    QVERIFY2(std::abs(medianPitch(*heard, 2, kRate) - 440) < 10, qPrintable(QString::number(medianPitch(*heard, 2, kRate))));

    player.setOutputDevice({});
    QTRY_COMPARE(second.streams().size(), 0);
    QCOMPARE(first.streams().size(), 0);
    QVERIFY(player.isPlaying());
}

void AudioOutputTest::callPausesTheMusicUntilItEnds_data()
{
    QTest::addColumn<bool>("throughEqualizer");
    QTest::addColumn<bool>("pausedByUser");
    for (bool equalizerOn : {false, true}) {
        const char *road = equalizerOn ? "equalizer engine" : "media player";
        QTest::addRow("%s, playing", road) << equalizerOn << false;
        QTest::addRow("%s, paused by the user", road) << equalizerOn << true;
    }
}

// A call on a desktop with the default configuration of PulseAudio: while a stream with the role
// "phone" plays, the server asks music to pause (module-role-cork). The player pauses (its stream
// corked, the desktop's controls say "Paused") and plays on when the call has ended, unless the
// user had paused it.
void AudioOutputTest::callPausesTheMusicUntilItEnds()
{
    QFETCH(bool, throughEqualizer);
    QFETCH(bool, pausedByUser);
    AudioFixtures fixtures;
    const QString file = fixtures.tone(QStringLiteral("music.flac"), 440, 30.0);
    // A call of a second and a half of silence: all the recording hears is the player.
    const QString call = fixtures.runFfmpeg({"-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo:d=1.5"}, QStringLiteral("call.wav"));
    QVERIFY(!file.isEmpty() && !call.isEmpty());
    // A server of the test's own: the policy would pause every other test's music too.
    PrivateSoundServer server;
    QTRY_VERIFY_WITH_TIMEOUT(server.answers(), 20000);
    const PrivateSoundServer::Selection selected = server.select();
    QVERIFY(!run(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-role-cork")}).isEmpty());
    MonitorRecording recording(QStringLiteral("private_null"), 50);
    QVERIFY(recording.started());
    QTRY_VERIFY_WITH_TIMEOUT(recording.recordedFrames() > kRate / 10, 10000);

    PlayerOnItsOwnHome own([] { return makeSink(QStringLiteral("PulseAudioSink"), {}); }, throughEqualizer);
    AudioPlayerService &player = own.player();
    MprisService mpris(player.nowPlayingCenter());
    const Song song(Song::Source::Imported, QStringLiteral("music"), QStringLiteral("电话响了"), QStringLiteral("发生器"),
                    QStringLiteral("合成"), QStringLiteral("album_c"), 30.0, 0, QDateTime::currentDateTimeUtc(), std::nullopt,
                    QUrl::fromLocalFile(file));
    player.playSong(song, {song});
    QTRY_VERIFY(player.currentTime() > 1.0);
    QTRY_VERIFY_WITH_TIMEOUT(rootMeanSquare(recording.last(0.3)) > 0.02, 5000);
    if (pausedByUser)
        player.pause();
    QCOMPARE(mpris.playbackStatus(), pausedByUser ? QStringLiteral("Paused") : QStringLiteral("Playing"));

    // The server's account of the player's stream (the one that says it plays music).
    const auto musicStream = [] {
        return run(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")})
            .split(QStringLiteral("Sink Input #"))
            .filter(QStringLiteral("media.role = \"music\""))
            .value(0);
    };
    const auto streamCount = [] {
        return run(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .size();
    };

    QProcess phone;
    phone.start(QStringLiteral("paplay"), {QStringLiteral("--property=media.role=phone"), call});
    QVERIFY(phone.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(streamCount(), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(mpris.playbackStatus(), QStringLiteral("Paused"), 5000);
    QVERIFY(!player.isPlaying());
    // Paused, not only silenced by the server: nothing more is fed to it.
    QTRY_VERIFY2_WITH_TIMEOUT(musicStream().contains(QStringLiteral("Corked: yes")), qPrintable(musicStream()), 5000);
    const double stoodAt = player.currentTime();

    QVERIFY(phone.waitForFinished(10000));
    QTRY_COMPARE_WITH_TIMEOUT(streamCount(), 1, 5000);
    if (pausedByUser) {
        // The server asks nothing of a stream that was paused already: it stays as the user left it.
        QVERIFY(EventBarrier::timersDueWithinFired(std::chrono::milliseconds(100)));
        QVERIFY(!player.isPlaying());
        QCOMPARE(mpris.playbackStatus(), QStringLiteral("Paused"));
        QVERIFY2(musicStream().contains(QStringLiteral("Corked: yes")), qPrintable(musicStream()));
        QCOMPARE(player.currentTime(), stoodAt);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(mpris.playbackStatus(), QStringLiteral("Playing"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(player.currentTime() > stoodAt + 0.5, 5000);
    // The recording reaches the test late on a busy machine: the song is heard once it has come.
    const auto songHeard = [&recording] {
        const std::vector<float> heard = recording.last(0.3);
        return rootMeanSquare(heard) > 0.02 && std::abs(medianPitch(heard, 2, kRate) - 440) < 10;
    };
    QTRY_VERIFY_WITH_TIMEOUT(songHeard(), 10000);
}

QTEST_GUILESS_MAIN(AudioOutputTest)
// The player pauses and resumes on the main thread while the song's own thread opens the output
// anew for each song (songs skipped in a hurry): the output holds together.
void AudioOutputTest::pauseAndPlayWhileTheOutputReopens()
{
    PulseAudioSink sink;
    std::atomic<bool> reopening{true};
    std::thread songs([&sink, &reopening] {
        QString errorText;
        for (int song = 0; song < 150; ++song)
            sink.open(AudioFormat{song % 2 ? 48000 : 44100, 2}, &errorText);
        sink.close();
        reopening = false;
    });
    bool paused = false;
    while (reopening) {
        paused = !paused;
        sink.setPaused(paused);
        sink.heardPosition();
    }
    songs.join();
    QVERIFY(!sink.isOpen());
}

#include "tst_audiooutput.moc"
