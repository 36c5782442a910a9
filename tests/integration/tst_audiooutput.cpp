#include "support/AudioFixtures.h"
#include "support/TestHome.h"

#include "platform/DefaultsStore.h"
#include "services/player/AudioPlayerService.h"

#include <QNetworkAccessManager>
#include <QProcess>
#include <QTest>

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
                                                QStringLiteral("--latency-msec=20"), QStringLiteral("--raw")});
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
    const QString sink = qEnvironmentVariable("LYRABOX_TEST_PULSE_SINK");
    if (sink.isEmpty())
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
    qputenv("LYRABOX_AUDIO_SINK", "default");
    AudioPlayerService player(dependencies);

    MonitorRecording recording(sink);
    QVERIFY(recording.started());
    QTRY_VERIFY(recording.recordedFrames() > kRate / 10);

    player.playSong(Song(QStringLiteral("tone"), QStringLiteral("测试音"), QStringLiteral("发生器"), QStringLiteral("合成"),
                         QStringLiteral("album_t"), 8.0, 0, QDateTime::currentDateTimeUtc(), std::nullopt,
                         QUrl::fromLocalFile(file)));
    QTRY_VERIFY(player.currentTime() > 1.5);
    const std::vector<float> playing = recording.last(0.5);
    QVERIFY2(rootMeanSquare(playing) > 0.02, qPrintable(QString::number(rootMeanSquare(playing))));
    const double firstPitch = estimatePitch(playing, 2, kRate);
    QVERIFY2(std::abs(firstPitch - 440) < 10, qPrintable(QString::number(firstPitch)));

    player.pause();
    const qsizetype pausedAt = recording.recordedFrames();
    QTRY_VERIFY(recording.recordedFrames() > pausedAt + kRate * 6 / 10);
    const std::vector<float> paused = recording.last(0.4);
    QVERIFY2(rootMeanSquare(paused) < 0.001, qPrintable(QString::number(rootMeanSquare(paused))));

    player.seek(5.0);
    player.play();
    QTRY_VERIFY(player.currentTime() > 5.7);
    const std::vector<float> moved = recording.last(0.4);
    const double secondPitch = estimatePitch(moved, 2, kRate);
    QVERIFY2(std::abs(secondPitch - 1320) < 25, qPrintable(QString::number(secondPitch)));
}

QTEST_GUILESS_MAIN(AudioOutputTest)
#include "tst_audiooutput.moc"
