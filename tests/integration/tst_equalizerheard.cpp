#include "platform/DefaultsStore.h"
#include "platform/audio/AudioSink.h"
#include "services/equalizer/EqualizerService.h"
#include "support/ToneAnalyzer.h"
#include "support/TestHome.h"
#include "support/TestSignal.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>

// What the user hears: a file played through the equalizer to the desktop's sound server (a
// PulseAudio null sink in the test session), recorded from the sink's monitor with parec.
namespace {

constexpr int kRate = 44100;

// Left channel of the recording from the first audible sample on.
std::vector<double> soundFrom(const QByteArray &raw)
{
    std::vector<float> interleaved(static_cast<std::size_t>(raw.size()) / sizeof(float));
    std::memcpy(interleaved.data(), raw.constData(), interleaved.size() * sizeof(float));
    std::vector<double> left = TestSignal::channel(interleaved, 2, 0);
    const auto onset = std::find_if(left.begin(), left.end(), [](double v) { return std::abs(v) > 0.01; });
    return {onset, left.end()};
}

} // namespace

class TestEqualizerHeard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void turningTheEqualizerOnChangesWhatIsHeard();

private:
    // Records the monitor of the test sink while the service plays the file to its end.
    std::vector<double> heard(bool enabled);

    QTemporaryDir m_folder;
    QString m_file;
    QString m_sink;
};

void TestEqualizerHeard::initTestCase()
{
    m_sink = qEnvironmentVariable("LYRABOX_TEST_PULSE_SINK");
    if (m_sink.isEmpty())
        QSKIP("needs the PulseAudio null sink of the test session (scripts/test.sh)");
    // Two tones of equal strength, 125 Hz and 1 kHz.
    std::vector<float> low = TestSignal::sine(125, 0.2, kRate, kRate * 2, 2);
    const std::vector<float> high = TestSignal::sine(1000, 0.2, kRate, kRate * 2, 2);
    for (std::size_t i = 0; i < low.size(); ++i)
        low[i] += high[i];
    m_file = m_folder.filePath(QStringLiteral("two-tones.wav"));
    QVERIFY(TestSignal::writeWav(m_file, low, kRate, 2));
}

std::vector<double> TestEqualizerHeard::heard(bool enabled)
{
    QProcess recorder;
    recorder.start(QStringLiteral("parec"), {QStringLiteral("--device=%1.monitor").arg(m_sink),
                                             QStringLiteral("--format=float32le"), QStringLiteral("--rate=44100"),
                                             QStringLiteral("--channels=2"), QStringLiteral("--raw")});
    if (!recorder.waitForStarted(5000))
        return {};
    QByteArray recorded;
    connect(&recorder, &QProcess::readyReadStandardOutput, this,
            [&] { recorded += recorder.readAllStandardOutput(); });
    {
        TestHome home;
        auto defaults = home.openDefaults();
        EqualizerService service(*defaults, &AudioSink::create);
        service.setIsEnabled(enabled);
        service.setBand(5, 12.0f);
        QString error;
        if (!service.prepareToPlay(QUrl::fromLocalFile(m_file), &error))
            return {};
        service.play();
        if (!QTest::qWaitFor([&] { return service.hasReachedEnd(); }, 10000))
            return {};
        // The monitor lags behind the output: the recording holds the whole tone once two seconds
        // follow its first audible sample.
        if (!QTest::qWaitFor([&] { return soundFrom(recorded).size() >= std::size_t(kRate) * 2; }, 10000))
            return {};
    }
    recorder.terminate();
    recorder.waitForFinished(5000);
    recorded += recorder.readAllStandardOutput();
    return soundFrom(recorded);
}

void TestEqualizerHeard::turningTheEqualizerOnChangesWhatIsHeard()
{
    const ToneAnalyzer analyzer(kRate, 8192);
    const std::vector<double> plain = heard(false);
    const std::vector<double> equalized = heard(true);
    QVERIFY2(plain.size() > kRate && equalized.size() > kRate, "nothing was heard");

    // Off: both tones as loud as in the file. On: the 1 kHz tone 12 dB above the 125 Hz one.
    const double plainDifference = analyzer.toneLevelDb(plain, 1000) - analyzer.toneLevelDb(plain, 125);
    const double equalizedDifference = analyzer.toneLevelDb(equalized, 1000) - analyzer.toneLevelDb(equalized, 125);
    QVERIFY2(std::abs(plainDifference) <= 1.0, qPrintable(QString::number(plainDifference)));
    QVERIFY2(std::abs(equalizedDifference - 12.0) <= 1.0, qPrintable(QString::number(equalizedDifference)));
}

QTEST_GUILESS_MAIN(TestEqualizerHeard)
#include "tst_equalizerheard.moc"
