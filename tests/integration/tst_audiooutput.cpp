#include "support/AudioFixtures.h"
#include "support/TestHome.h"

#include "platform/DefaultsStore.h"
#include "platform/audio/QtAudioSink.h"
#include "services/player/AudioPlayerService.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kRate = 44100;

// Records what the sound server plays on the test's null sink, from its monitor source.
class MonitorRecording
{
public:
    explicit MonitorRecording(const QString &sink)
    {
        m_parec.start(QStringLiteral("parec"), {QStringLiteral("--device=") + sink + QStringLiteral(".monitor"),
                                                QStringLiteral("--format=float32le"),
                                                QStringLiteral("--rate=%1").arg(kRate), QStringLiteral("--channels=2"),
                                                QStringLiteral("--latency-msec=100"), QStringLiteral("--raw")});
        QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, [this] { m_bytes += m_parec.readAllStandardOutput(); });
    }
    ~MonitorRecording()
    {
        m_parec.kill();
        m_parec.waitForFinished();
    }

    bool started() { return m_parec.waitForStarted(); }

    // The samples of the last `seconds` recorded.
    std::vector<float> last(double seconds) const
    {
        const qsizetype wanted = qsizetype(seconds * kRate) * 2 * qsizetype(sizeof(float));
        const qsizetype whole = m_bytes.size() - m_bytes.size() % qsizetype(2 * sizeof(float));
        const qsizetype count = std::min(wanted, whole);
        std::vector<float> samples(size_t(count) / sizeof(float));
        std::memcpy(samples.data(), m_bytes.constData() + whole - count, size_t(count));
        return samples;
    }
    qsizetype recordedFrames() const { return m_bytes.size() / qsizetype(2 * sizeof(float)); }

private:
    QProcess m_parec;
    QByteArray m_bytes;
};

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool hasOutput(const QByteArray &id)
{
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    return std::any_of(outputs.begin(), outputs.end(), [&id](const QAudioDevice &device) { return device.id() == id; });
}

} // namespace

// The real output path end to end: decoder, pipeline, QAudioSink, the PulseAudio server of the test
// session, captured from the null sink's monitor.
class AudioOutputTest : public QObject
{
    Q_OBJECT

private slots:
    void soundComesOutStopsOnPauseAndMovesOnSeek();
};

void AudioOutputTest::soundComesOutStopsOnPauseAndMovesOnSeek()
{
    if (qEnvironmentVariableIsEmpty("LYRABOX_TEST_PULSE_SINK"))
        QSKIP("no PulseAudio null sink (scripts/test.sh starts one)");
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
    dependencies.sinkFactory = [&ownSink] { return std::make_unique<QtAudioSink>(ownSink.toUtf8()); };
    AudioPlayerService player(dependencies);

    MonitorRecording recording(ownSink);
    QVERIFY(recording.started());
    QTRY_VERIFY(recording.recordedFrames() > kRate / 10);

    player.playSong(Song(QStringLiteral("tone"), QStringLiteral("测试音"), QStringLiteral("发生器"), QStringLiteral("合成"),
                         QStringLiteral("album_t"), 8.0, 0, QDateTime::currentDateTimeUtc(), std::nullopt,
                         QUrl::fromLocalFile(file)));
    QTRY_VERIFY(player.currentTime() > 2.0);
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
    player.play();
    QTRY_VERIFY(player.currentTime() > 6.2);
    const std::vector<float> moved = recording.last(0.4);
    const double secondPitch = medianPitch(moved, 2, kRate);
    QVERIFY2(std::abs(secondPitch - 1320) < 25, qPrintable(QString::number(secondPitch)));
}

QTEST_GUILESS_MAIN(AudioOutputTest)
#include "tst_audiooutput.moc"
