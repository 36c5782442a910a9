#include "support/AudioFixtures.h"
#include "support/TaggedAudioFixtures.h"

#include "platform/audio/AudioDecoder.h"
#include "support/StreamByteBuffer.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <cstring>
#include <thread>

namespace {

struct Decoded
{
    AudioDecoder::ReadResult last = AudioDecoder::ReadResult::EndOfStream;
    std::vector<float> samples;
    qint64 firstFrame = -1;
};

Decoded decodeAll(AudioDecoder &decoder, qint64 maxFrames = std::numeric_limits<qint64>::max())
{
    Decoded result;
    AudioBlock block;
    while ((result.last = decoder.read(block)) == AudioDecoder::ReadResult::Block) {
        if (result.firstFrame < 0)
            result.firstFrame = block.firstFrame;
        result.samples.insert(result.samples.end(), block.samples.begin(), block.samples.end());
        if (qint64(result.samples.size()) / 2 >= maxFrames)
            break;
    }
    return result;
}

// What ffmpeg itself decodes from the file: stereo float at the file's rate, start padding
// skipped once, as the codec asks.
std::vector<float> referenceDecode(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-f", "f32le", "-ac", "2", "-"});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

} // namespace

class AudioDecoderTest : public QObject
{
    Q_OBJECT

private slots:
    void decodesCommonFormats_data();
    void decodesCommonFormats();
    void seeksExactly_data();
    void seeksExactly();
    void rejectsBadInput_data();
    void rejectsBadInput();
    void truncatedFileEndsEarly();
    void decodesNetworkBytesArrivingInPieces();
    void startsAtTheFirstRealSample_data();
    void startsAtTheFirstRealSample();
    void followsFormatChangesMidStream_data();
    void followsFormatChangesMidStream();
    void networkMp3SeekLandsNearTheTime_data();
    void networkMp3SeekLandsNearTheTime();

private:
    AudioFixtures m_fixtures;
};

void AudioDecoderTest::decodesCommonFormats_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<QStringList>("encoderArguments");
    QTest::addColumn<double>("durationTolerance");

    QTest::addRow("flac 44.1 kHz") << "tone.flac" << 44100 << QStringList{} << 0.0;
    QTest::addRow("wav 48 kHz") << "tone.wav" << 48000 << QStringList{} << 0.0;
    // Without a Xing header the container only guesses the length from the bit rate; the decoder
    // measures it instead. The encoder's padding is the remaining difference.
    QTest::addRow("mp3 without length header") << "tone.mp3" << 44100 << QStringList{"-write_xing", "0"} << 0.06;
    QTest::addRow("ogg vorbis") << "tone.ogg" << 44100 << QStringList{"-c:a", "libvorbis"} << 0.03;
    QTest::addRow("m4a aac") << "tone.m4a" << 44100 << QStringList{} << 0.05;
}

void AudioDecoderTest::decodesCommonFormats()
{
    QFETCH(QString, fileName);
    QFETCH(int, sampleRate);
    QFETCH(QStringList, encoderArguments);
    QFETCH(double, durationTolerance);
    const double seconds = 3.0;
    const QString path = m_fixtures.tone(fileName, 440, seconds, sampleRate, encoderArguments);
    QVERIFY2(!path.isEmpty(), "ffmpeg could not make the fixture");

    QString error;
    auto decoder = AudioDecoder::openFile(path, &error);
    QVERIFY2(decoder, qPrintable(error));
    QCOMPARE(decoder->format().sampleRate, sampleRate);
    QCOMPARE(decoder->format().channelCount, 2);
    QVERIFY(decoder->durationSeconds().has_value());
    QVERIFY2(std::abs(*decoder->durationSeconds() - seconds) <= durationTolerance + 1e-9,
             qPrintable(QString::number(*decoder->durationSeconds())));

    const Decoded decoded = decodeAll(*decoder);
    QCOMPARE(decoded.last, AudioDecoder::ReadResult::EndOfStream);
    QCOMPARE(decoded.firstFrame, 0);
    QVERIFY(std::abs(double(decoded.samples.size()) / 2 / sampleRate - seconds) < 0.06);
    // The middle second: lossy encoders pad the ends with silence.
    const auto middle = decoded.samples.begin() + qsizetype(sampleRate) * 2;
    const double pitch = estimatePitch(std::vector<float>(middle, middle + qsizetype(sampleRate) * 2), 2, sampleRate);
    QVERIFY2(std::abs(pitch - 440.0) < 3.0, qPrintable(QString::number(pitch)));
}

void AudioDecoderTest::seeksExactly_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<qint64>("targetFrame");

    QTest::addRow("flac into the middle") << "seek.flac" << qint64(44100 + 123);
    QTest::addRow("wav near the end") << "seek.wav" << qint64(44100 * 2 - 500);
    QTest::addRow("flac before the start") << "seek.flac" << qint64(-50);
}

void AudioDecoderTest::seeksExactly()
{
    QFETCH(QString, fileName);
    QFETCH(qint64, targetFrame);
    const QString path = m_fixtures.tone(fileName, 523.25, 2.0);
    QVERIFY(!path.isEmpty());
    auto reference = AudioDecoder::openFile(path, nullptr);
    auto decoder = AudioDecoder::openFile(path, nullptr);
    QVERIFY(reference && decoder);
    const Decoded whole = decodeAll(*reference);

    QVERIFY(decoder->seek(targetFrame));
    const Decoded tail = decodeAll(*decoder, 4096);
    const qint64 expectedStart = std::max<qint64>(targetFrame, 0);
    QCOMPARE(tail.firstFrame, expectedStart);
    // Lossless input: the samples after the seek are the very samples at that position.
    for (size_t i = 0; i < std::min<size_t>(tail.samples.size(), 2048); ++i)
        QCOMPARE(tail.samples[i], whole.samples[size_t(expectedStart) * 2 + i]);
}

void AudioDecoderTest::rejectsBadInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expectedError");

    QTest::addRow("zero-length file") << QByteArray() << QStringLiteral("无法识别的音频格式");
    QTest::addRow("text with an audio name") << QByteArray("这不是音乐，只是一段文字。\n").repeated(50)
                                             << QStringLiteral("无法识别的音频格式");
    QTest::addRow("playlist that points elsewhere")
        << QByteArray("#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nfile:///etc/passwd\n#EXT-X-ENDLIST\n")
        << QStringLiteral("无法识别的音频格式");
}

void AudioDecoderTest::rejectsBadInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expectedError);
    const QString path = m_fixtures.file(QStringLiteral("bad.mp3"), bytes);
    QString error;
    QVERIFY(!AudioDecoder::openFile(path, &error));
    QCOMPARE(error, expectedError);

    QVERIFY(!AudioDecoder::openFile(m_fixtures.path(QStringLiteral("missing.flac")), &error));
    QCOMPARE(error, QStringLiteral("无法打开音频文件"));
}

void AudioDecoderTest::truncatedFileEndsEarly()
{
    const QString path = m_fixtures.tone(QStringLiteral("whole.flac"), 440, 4.0);
    QFile whole(path);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QString cut = m_fixtures.file(QStringLiteral("cut.flac"), whole.readAll().left(int(whole.size() / 2)));

    auto decoder = AudioDecoder::openFile(cut, nullptr);
    QVERIFY(decoder);
    const Decoded decoded = decodeAll(*decoder);
    QVERIFY(decoded.last != AudioDecoder::ReadResult::Block);
    const double decodedSeconds = double(decoded.samples.size()) / 2 / 44100;
    QVERIFY2(decodedSeconds > 1.0 && decodedSeconds < 3.0, qPrintable(QString::number(decodedSeconds)));
}

void AudioDecoderTest::decodesNetworkBytesArrivingInPieces()
{
    const QString path = m_fixtures.tone(QStringLiteral("stream.mp3"), 440, 2.0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    auto buffer = std::make_shared<StreamByteBuffer>(bytes.size());
    std::thread network([buffer, bytes] {
        for (qsizetype offset = 0; offset < bytes.size(); offset += 1500) {
            buffer->append(bytes.mid(offset, 1500));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        buffer->finish();
    });
    QString error;
    auto decoder = AudioDecoder::open(buffer, &error);
    QVERIFY2(decoder, qPrintable(error));
    const Decoded decoded = decodeAll(*decoder);
    network.join();
    QCOMPARE(decoded.last, AudioDecoder::ReadResult::EndOfStream);
    QVERIFY(std::abs(double(decoded.samples.size()) / 2 / 44100 - 2.0) < 0.06);
}

void AudioDecoderTest::startsAtTheFirstRealSample_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<QStringList>("encoderArguments");

    QTest::addRow("opus (312 frames of pre-skip)") << "tone.opus" << 48000 << QStringList{"-c:a", "libopus"};
    QTest::addRow("mp3 with encoder delay header") << "tone.mp3" << 44100 << QStringList{"-c:a", "libmp3lame"};
    QTest::addRow("m4a aac") << "tone.m4a" << 44100 << QStringList{"-c:a", "aac"};
}

void AudioDecoderTest::startsAtTheFirstRealSample()
{
    QFETCH(QString, fileName);
    QFETCH(int, sampleRate);
    QFETCH(QStringList, encoderArguments);
    const QString path = m_fixtures.tone(fileName, 440, 1.0, sampleRate, encoderArguments);
    QVERIFY(!path.isEmpty());
    const std::vector<float> reference = referenceDecode(path);
    QVERIFY(reference.size() > 4096);

    auto decoder = AudioDecoder::openFile(path, nullptr);
    QVERIFY(decoder);
    const Decoded decoded = decodeAll(*decoder);
    QCOMPARE(decoded.firstFrame, 0);
    // The same samples from the first on: nothing skipped twice, nothing added.
    QCOMPARE(qint64(decoded.samples.size()) / 2, qint64(reference.size()) / 2);
    for (size_t i = 0; i < 4096; ++i) {
        if (std::abs(decoded.samples[i] - reference[i]) > 1e-4f)
            QFAIL(qPrintable(QStringLiteral("sample %1 differs: %2 vs %3").arg(i).arg(decoded.samples[i]).arg(reference[i])));
    }
}

void AudioDecoderTest::followsFormatChangesMidStream_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<double>("seekSeconds");

    // Each file: half a second at 440 Hz, then half a second at 660 Hz in another format.
    QTest::addRow("mp3 stereo then mono") << "joined-stereo-mono.mp3" << 0.0;
    QTest::addRow("mp3 44.1 kHz then 48 kHz") << "joined-44k-48k.mp3" << 0.0;
    QTest::addRow("ac3 stereo then mono") << "joined-stereo-mono.ac3" << 0.0;
    QTest::addRow("mp3 stereo then mono, after a seek") << "joined-stereo-mono.mp3" << 0.6;
    QTest::addRow("mp3 44.1 kHz then 48 kHz, after a seek") << "joined-44k-48k.mp3" << 0.6;
}

void AudioDecoderTest::followsFormatChangesMidStream()
{
    QFETCH(QString, fixture);
    QFETCH(double, seekSeconds);
    QString error;
    auto decoder = AudioDecoder::openFile(TaggedAudioFixtures::path(fixture), &error);
    QVERIFY2(decoder, qPrintable(error));
    const int announcedRate = decoder->format().sampleRate;
    QVERIFY(announcedRate == 44100 || announcedRate == 48000);
    if (seekSeconds > 0)
        QVERIFY(decoder->seek(qint64(seekSeconds * announcedRate)));

    AudioBlock block;
    std::vector<float> samples;
    AudioDecoder::ReadResult result;
    while ((result = decoder->read(block)) == AudioDecoder::ReadResult::Block) {
        QCOMPARE(block.format, decoder->format());
        samples.insert(samples.end(), block.samples.begin(), block.samples.end());
    }
    QCOMPARE(result, AudioDecoder::ReadResult::EndOfStream);
    // Played at the announced rate: the right length (each lossy part carries its encoder's padding
    // of a few hundredths of a second), and the second part at its own pitch.
    const double seconds = double(samples.size()) / 2 / announcedRate;
    QVERIFY2(seconds > 1.0 - seekSeconds - 0.02 && seconds < 1.0 - seekSeconds + 0.15, qPrintable(QString::number(seconds)));
    const size_t tailFrames = size_t(announcedRate) / 4;
    const std::vector<float> tail(samples.end() - qsizetype(tailFrames * 2) - announcedRate / 20 * 2,
                                  samples.end() - announcedRate / 20 * 2);
    const double pitch = estimatePitch(tail, 2, announcedRate);
    QVERIFY2(std::abs(pitch - 660.0) < 8.0, qPrintable(QString::number(pitch)));
}

void AudioDecoderTest::networkMp3SeekLandsNearTheTime_data()
{
    QTest::addColumn<QStringList>("encoder");
    QTest::addColumn<qint64>("toleranceFrames");
    QTest::addRow("constant bit rate with its header") << QStringList{"-b:a", "320k"} << qint64(1152);
    QTest::addRow("constant bit rate without a header") << QStringList{"-b:a", "320k", "-write_xing", "0"} << qint64(1152);
    QTest::addRow("VBR with a table of contents") << QStringList{"-q:a", "0"} << qint64(20 * 44100 / 256 + 1152);
}

// Network MP3 bytes seek from their header's table of contents or their bit rate rather than by
// reading every frame before the time (which waits for the download): the sound then starts
// within a frame of the time for a constant bit rate, and for VBR within a step of the table (a
// 256th of the file) and a frame either way, as the demuxer syncs to a frame header near the
// step's byte. Noise makes the place where the sound starts unmistakable in the file.
void AudioDecoderTest::networkMp3SeekLandsNearTheTime()
{
    QFETCH(QStringList, encoder);
    QFETCH(qint64, toleranceFrames);
    const QString path = m_fixtures.runFfmpeg(QStringList{"-f", "lavfi", "-i", "anoisesrc=d=20:c=white:a=0.5:r=44100",
                                                          "-ac", "2", "-c:a", "libmp3lame"}
                                                  + encoder,
                                              QStringLiteral("noise.mp3"));
    QVERIFY(!path.isEmpty());
    auto local = AudioDecoder::openFile(path, nullptr);
    QVERIFY(local);
    const Decoded whole = decodeAll(*local);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    auto buffer = std::make_shared<StreamByteBuffer>(bytes.size());
    buffer->append(bytes);
    buffer->finish();
    QString error;
    auto network = AudioDecoder::open(buffer, &error);
    QVERIFY2(network, qPrintable(error));
    const qint64 target = qint64(whole.samples.size() / 2) * 9 / 10;
    QVERIFY(network->seek(target));
    const Decoded heard = decodeAll(*network, 8192);
    QCOMPARE(heard.firstFrame, target);

    // Past the first frames, which lack what their bit reservoir held before the seek.
    constexpr qint64 kSettled = 2304;
    constexpr qint64 kCompared = 2048;
    QVERIFY(qint64(heard.samples.size()) / 2 >= kSettled + kCompared);
    const auto mismatch = [&](qint64 at) {
        double sum = 0;
        for (qint64 i = 0; i < kCompared * 2; ++i) {
            const double difference = heard.samples[size_t(kSettled * 2 + i)] - whole.samples[size_t(at * 2 + i)];
            sum += difference * difference;
        }
        return sum;
    };
    const qint64 expected = target + kSettled;
    qint64 found = expected;
    double least = mismatch(expected);
    for (qint64 at = expected - 44100; at <= expected + 44100; ++at) {
        if (at < 0 || (at + kCompared) * 2 > qint64(whole.samples.size()))
            continue;
        if (const double here = mismatch(at); here < least) {
            least = here;
            found = at;
        }
    }
    QVERIFY2(least < 1e-6, "the sound after the seek is not in the file");
    QVERIFY2(std::abs(found - expected) <= toleranceFrames, qPrintable(QStringLiteral("%1 frames off").arg(found - expected)));
}

QTEST_GUILESS_MAIN(AudioDecoderTest)
#include "tst_audiodecoder.moc"
