#include "support/AudioFixtures.h"
#include "support/TaggedAudioFixtures.h"

#include "platform/MetadataReader.h"
#include "platform/audio/AudioDecoder.h"
#include "support/HeardSeek.h"
#include "support/StreamByteBuffer.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <atomic>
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

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An ID3v2.3 tag of size bytes in all: a cover picture of random bytes (as a compressed picture's
// are: many byte runs in it look like MP3 frame headers).
QByteArray pictureTag(int size)
{
    const int body = size - 10;
    const int pictureFrame = body - 10;
    QByteArray tag("ID3\x03\x00\x00", 6);
    for (int shift : {21, 14, 7, 0})
        tag.append(char((body >> shift) & 0x7F));
    tag += "APIC";
    for (int shift : {24, 16, 8, 0})
        tag.append(char((pictureFrame >> shift) & 0xFF));
    tag += QByteArray(2, '\0');
    const QByteArray head("\0image/jpeg\0\x03\0", 14);
    tag += head;
    QRandomGenerator random(size);
    for (int i = int(head.size()); i < pictureFrame; ++i)
        tag.append(char(random.bounded(256)));
    return tag;
}

// Where the frames of a constant bit rate MP3 (MPEG-1 layer III) start, from its first one.
QList<qint64> mp3Frames(const QByteArray &bytes, qint64 first)
{
    static constexpr int kBitRates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr int kRates[] = {44100, 48000, 32000};
    QList<qint64> frames;
    for (qint64 at = first; at + 4 <= bytes.size() && uchar(bytes[at]) == 0xFF;) {
        frames.append(at);
        const uchar third = uchar(bytes[at + 2]);
        at += 144 * kBitRates[third >> 4] * 1000 / kRates[(third >> 2) & 3] + ((third >> 1) & 1);
    }
    return frames;
}

// Network bytes as they lie after a seek past the download: a range request has brought every
// byte from the seek's place on, but the download has only the first atHand in a row, which is
// what counting frames may read.
class RangedDownload : public ByteSource
{
public:
    struct Shared
    {
        QByteArray bytes;
        std::atomic<qint64> atHand{0};
    };

    explicit RangedDownload(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared))
    {
    }

    qint64 read(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, m_shared->bytes.size() - m_position);
        std::memcpy(data, m_shared->bytes.constData() + m_position, size_t(count));
        m_position += count;
        return count;
    }
    bool seek(qint64 position) override
    {
        m_position = position;
        return position >= 0 && position <= m_shared->bytes.size();
    }
    qint64 size() const override { return m_shared->bytes.size(); }
    bool isLocalFile() const override { return false; }
    qint64 bytesAtHand() const override { return m_shared->atHand.load(); }
    std::shared_ptr<ByteSource> anotherReader() const override { return std::make_shared<RangedDownload>(m_shared); }

private:
    std::shared_ptr<Shared> m_shared;
    qint64 m_position = 0;
};

// The sound a decoder gives from its start, with how far the time of each block strays from the
// count of the frames before it.
struct PlayedThrough
{
    std::vector<float> left;
    qint64 largestStray = 0;
};

// Where the first blocks after a seek lie: each one's first frame and length.
QList<std::pair<qint64, qsizetype>> blocksAfter(AudioDecoder &decoder, qint64 frame)
{
    QList<std::pair<qint64, qsizetype>> blocks;
    AudioBlock block;
    if (!decoder.seek(frame))
        return blocks;
    for (int i = 0; i < 4 && decoder.read(block) == AudioDecoder::ReadResult::Block; ++i)
        blocks.append({block.firstFrame, block.frameCount()});
    return blocks;
}

// Where the sound after a seek starts, and how many frames follow to the end of the stream.
std::pair<qint64, qint64> tailAfter(AudioDecoder &decoder, qint64 frame)
{
    if (!decoder.seek(frame))
        return {-1, -1};
    AudioBlock block;
    std::pair<qint64, qint64> tail{-1, 0};
    while (decoder.read(block) == AudioDecoder::ReadResult::Block) {
        if (tail.first < 0)
            tail.first = block.firstFrame;
        tail.second += block.frameCount();
    }
    return tail;
}

PlayedThrough playThrough(AudioDecoder &decoder)
{
    PlayedThrough played;
    AudioBlock block;
    while (decoder.read(block) == AudioDecoder::ReadResult::Block) {
        played.largestStray = std::max(played.largestStray, std::abs(block.firstFrame - qint64(played.left.size())));
        for (qsizetype i = 0; i < block.frameCount(); ++i)
            played.left.push_back(block.samples[size_t(i * 2)]);
    }
    return played;
}

// The bytes of a file with count zero bytes between its ID3v2 tag and its first frame, as some
// taggers leave them.
QByteArray zeroedAfterTheTag(const QByteArray &bytes, int count)
{
    if (!bytes.startsWith("ID3") || bytes.size() < 10)
        return {};
    qint64 size = 10;
    for (int i = 6; i < 10; ++i)
        size += qint64(uchar(bytes[i]) & 0x7F) << (7 * (9 - i));
    return bytes.left(size) + QByteArray(count, '\0') + bytes.mid(size);
}

// Network bytes of which only the first 64 KiB have arrived: a seek goes past the download.
std::unique_ptr<AudioDecoder> openDownloading(const QByteArray &bytes, QString *error)
{
    auto download = std::make_shared<RangedDownload::Shared>();
    download->bytes = bytes;
    download->atHand = 64 * 1024;
    return AudioDecoder::open(std::make_shared<RangedDownload>(download), error);
}

// A decoder of bytes that came over the network, every one of them already arrived.
std::unique_ptr<AudioDecoder> openArrived(const QByteArray &bytes, QString *error = nullptr)
{
    auto buffer = std::make_shared<StreamByteBuffer>(bytes.size());
    buffer->append(bytes);
    buffer->finish();
    return AudioDecoder::open(buffer, error);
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
    void blocksAfterASeekAcrossARateChangeFollowOn_data();
    void blocksAfterASeekAcrossARateChangeFollowOn();
    void networkMp3SeekLandsNearTheTime_data();
    void networkMp3SeekLandsNearTheTime();
    void mp3JoinedBehindAPictureKeepsItsTime_data();
    void mp3JoinedBehindAPictureKeepsItsTime();
    void networkMp3LengthIsItsFramesOnceTheBytesArrive();
    void networkMp3PlacedByTheBitRateIsCountedOnceTheBytesArrive_data();
    void networkMp3PlacedByTheBitRateIsCountedOnceTheBytesArrive();
    void networkMp3SeeksLandOnTheLocalFilesBlocks_data();
    void networkMp3SeeksLandOnTheLocalFilesBlocks();
    void networkMp3SeekCutsTheEndPaddingAsTheLocalFile_data();
    void networkMp3SeekCutsTheEndPaddingAsTheLocalFile();
    void networkMp3ReadsItsHeaderPastZeroBytesBeforeTheDownload_data();
    void networkMp3ReadsItsHeaderPastZeroBytesBeforeTheDownload();

private:
    QString noise(const QString &name, double seconds, const QStringList &encoder = {"-b:a", "128k"});
    // Two files of noise joined as `cat` joins them, the second keeping a cover of random bytes
    // in its tag.
    QByteArray joinedBehindAPicture();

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

void AudioDecoderTest::blocksAfterASeekAcrossARateChangeFollowOn_data()
{
    QTest::addColumn<bool>("readToTheEndFirst");
    QTest::addColumn<double>("seekSeconds");

    QTest::addRow("into the 48 kHz part, from the start") << false << 0.8;
    QTest::addRow("back into the 44.1 kHz part, from the end") << true << 0.2;
}

// The codec labels the first frame after a change of sample rate with the rate of the frame it
// decoded before, so after a seek across the change that frame was resampled from the wrong rate:
// too many or too few samples for its time, and the next block did not follow on from it (header-
// shaped bytes of another rate in a damaged file made the gap seconds long).
void AudioDecoderTest::blocksAfterASeekAcrossARateChangeFollowOn()
{
    QFETCH(bool, readToTheEndFirst);
    QFETCH(double, seekSeconds);
    QString error;
    auto decoder = AudioDecoder::openFile(TaggedAudioFixtures::path("joined-44k-48k.mp3"), &error);
    QVERIFY2(decoder, qPrintable(error));
    AudioBlock block;
    while (readToTheEndFirst && decoder->read(block) == AudioDecoder::ReadResult::Block) {
    }
    const qint64 target = qint64(seekSeconds * decoder->format().sampleRate);
    QVERIFY(decoder->seek(target));
    QCOMPARE(decoder->read(block), AudioDecoder::ReadResult::Block);
    QCOMPARE(block.firstFrame, target);
    for (int i = 0; i < 3; ++i) {
        const qint64 end = block.firstFrame + block.frameCount();
        QCOMPARE(decoder->read(block), AudioDecoder::ReadResult::Block);
        // The resampler holds back a few samples when it converts the rate.
        QVERIFY2(std::abs(block.firstFrame - end) <= 8, qPrintable(QStringLiteral("%1 after %2").arg(block.firstFrame).arg(end)));
    }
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
    QString error;
    auto network = openArrived(bytes, &error);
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

QString AudioDecoderTest::noise(const QString &name, double seconds, const QStringList &encoder)
{
    return m_fixtures.runFfmpeg(QStringList{"-f", "lavfi", "-i", QStringLiteral("anoisesrc=d=%1:c=white:a=0.5:r=44100").arg(seconds),
                                            "-ac", "2", "-c:a", "libmp3lame"}
                                    + encoder,
                                name);
}

QByteArray AudioDecoderTest::joinedBehindAPicture()
{
    const QString first = noise("first.mp3", 8);
    const QString second = noise("second.mp3", 8);
    if (first.isEmpty() || second.isEmpty())
        return {};
    return contents(first) + pictureTag(300 * 1000) + contents(second);
}

void AudioDecoderTest::mp3JoinedBehindAPictureKeepsItsTime_data()
{
    QTest::addColumn<bool>("local");
    QTest::addRow("local file") << true;
    QTest::addRow("network bytes, all at hand") << false;
}

// Two files joined as `cat` joins them, the second keeping a cover of random bytes in its tag:
// byte runs in the picture that look like frame headers are no sound and no time. Played from the
// start, every block's time is the count of the frames before it; a seek into the second file
// lands on the sound playing through reached at that time; the length once played through is its
// sound's, and so is the one a local file is listed with.
void AudioDecoderTest::mp3JoinedBehindAPictureKeepsItsTime()
{
    QFETCH(bool, local);
    const QByteArray joined = joinedBehindAPicture();
    QVERIFY(!joined.isEmpty());
    const QString path = m_fixtures.file("joined.mp3", joined);
    const auto open = [&] {
        if (local)
            return AudioDecoder::openFile(path, nullptr);
        return openArrived(joined);
    };
    const std::unique_ptr<AudioDecoder> through = open();
    QVERIFY(through);
    const PlayedThrough played = playThrough(*through);
    QVERIFY2(played.largestStray <= 1152, qPrintable(QStringLiteral("a block's time strays %1 frames").arg(played.largestStray)));
    QVERIFY(played.left.size() > 15 * 44100);
    QCOMPARE_LT(std::abs(*through->durationFrames() - qint64(played.left.size())), 1152);
    if (local) {
        // The length the import and the song list keep is the same.
        const std::optional<double> listed = MetadataReader::read(path).duration;
        QVERIFY(listed);
        QVERIFY2(std::abs(*listed * 44100 - double(played.left.size())) < 1152,
                 qPrintable(QStringLiteral("listed %1 s for %2 s of sound").arg(*listed).arg(double(played.left.size()) / 44100)));
    }

    for (const double seconds : {8.3, 9.5, 12.0}) {
        const std::unique_ptr<AudioDecoder> decoder = open();
        QVERIFY(decoder);
        const qint64 target = qint64(seconds * 44100);
        const std::vector<float> heard = HeardSeek::from(*decoder, target, 2 * 44100);
        const std::vector<float> reference(played.left.begin() + target, played.left.begin() + target + 2 * 44100);
        const std::optional<qint64> offset = HeardSeek::offset(reference, heard);
        QVERIFY2(offset, qPrintable(QStringLiteral("the sound after a seek to %1 s is not the sound played through").arg(seconds)));
        QCOMPARE(*offset, 0);
    }
}

// Streamed, the length is at first the bit rate's, which takes the picture for sound (about 19 s
// more); as the bytes arrive the frames are counted between blocks, and once they are counted to
// the end the length is theirs.
void AudioDecoderTest::networkMp3LengthIsItsFramesOnceTheBytesArrive()
{
    const QByteArray joined = joinedBehindAPicture();
    QVERIFY(!joined.isEmpty());
    const std::unique_ptr<AudioDecoder> local = AudioDecoder::openFile(m_fixtures.file("joined.mp3", joined), nullptr);
    QVERIFY(local);
    const qint64 sound = qint64(decodeAll(*local).samples.size() / 2);

    auto download = std::make_shared<RangedDownload::Shared>();
    download->bytes = joined;
    download->atHand = 64 * 1024;
    QString error;
    const std::unique_ptr<AudioDecoder> network = AudioDecoder::open(std::make_shared<RangedDownload>(download), &error);
    QVERIFY2(network, qPrintable(error));
    const std::optional<qint64> estimate = network->durationFrames();
    QVERIFY2(estimate && *estimate - sound > 10 * 44100, "the bit rate no longer counts the picture in: no fault to show");
    AudioBlock block;
    for (int i = 0; i < 40; ++i)
        QCOMPARE(network->read(block), AudioDecoder::ReadResult::Block);
    QCOMPARE(network->durationFrames(), estimate);

    download->atHand = joined.size();
    for (int i = 0; i < 40 && network->durationFrames() == estimate; ++i)
        QCOMPARE(network->read(block), AudioDecoder::ReadResult::Block);
    QVERIFY(network->durationFrames());
    QVERIFY2(std::abs(*network->durationFrames() - sound) <= 2205,
             qPrintable(QStringLiteral("%1 s long for %2 s of sound").arg(*network->durationSeconds()).arg(double(sound) / 44100)));
}

void AudioDecoderTest::networkMp3PlacedByTheBitRateIsCountedOnceTheBytesArrive_data()
{
    QTest::addColumn<int>("tagBytes");
    QTest::addColumn<int>("zeroed");
    // Nine frames of 128 kb/s, to the byte where the second file's frames start.
    QTest::addRow("a tag of nine frames between two files") << 3762 << 0;
    // The bit rate places the seek inside the picture, where the demuxer takes header-shaped bytes
    // for frames: the landing has no time of its own, the first frame counted after it tells.
    QTest::addRow("a picture of random bytes between two files, landing inside it") << 300 * 1000 << 0;
    for (const int zeroed : {1, 9, 100})
        QTest::addRow("%d frames zeroed", zeroed) << 0 << zeroed;
}

// A seek past the download in a constant bit rate MP3 is placed by the bit rate; bytes before the
// landing that are no sound but span whole frames (a joined file's tag, a zeroed stretch) keep
// the landing on the grid of the bit rate, that many frames off. Once the bytes before it arrive
// it is counted again: the sound since the seek is reported that much later, and what follows
// carries its own time.
void AudioDecoderTest::networkMp3PlacedByTheBitRateIsCountedOnceTheBytesArrive()
{
    QFETCH(int, tagBytes);
    QFETCH(int, zeroed);
    // No tag and no VBR header frame: the frames start at the first byte.
    const QStringList bare{"-b:a", "128k", "-write_xing", "0", "-id3v2_version", "0"};
    QByteArray bytes;
    int framesOff = zeroed;
    if (tagBytes > 0) {
        bytes = contents(noise("first.mp3", 20, bare)) + pictureTag(tagBytes) + contents(noise("second.mp3", 10, bare));
        framesOff = int(std::lround(tagBytes * 8 * 44100.0 / (128000 * 1152)));
    } else {
        bytes = contents(noise("first.mp3", 30, bare));
        const QList<qint64> frames = mp3Frames(bytes, 0);
        QVERIFY(frames.size() > 500 + zeroed);
        const qint64 from = frames.at(300);
        bytes.replace(from, frames.at(300 + zeroed) - from, QByteArray(frames.at(300 + zeroed) - from, '\0'));
    }
    const QString path = m_fixtures.file("damaged.mp3", bytes);
    std::unique_ptr<AudioDecoder> local = AudioDecoder::openFile(path, nullptr);
    QVERIFY(local);
    auto download = std::make_shared<RangedDownload::Shared>();
    download->bytes = bytes;
    download->atHand = 64 * 1024;
    QString error;
    std::unique_ptr<AudioDecoder> network = AudioDecoder::open(std::make_shared<RangedDownload>(download), &error);
    QVERIFY2(network, qPrintable(error));

    // Before the bytes arrive the landing is the bit rate's: that many frames of sound early.
    const qint64 target = 25 * 44100;
    const qint64 off = -qint64(framesOff) * 1152;
    const bool landsInPicture = tagBytes > 100 * 1000;
    const std::vector<float> heard = HeardSeek::from(*network, target, 2 * 44100);
    if (!landsInPicture)
        QCOMPARE(HeardSeek::offset(HeardSeek::from(*local, target + off, 2 * 44100), heard), std::optional<qint64>(0));
    QCOMPARE(network->takeLandingCorrection(), 0);

    download->atHand = bytes.size();
    AudioBlock block;
    qint64 correction = 0;
    for (int i = 0; i < 8 && correction == 0 && network->read(block) == AudioDecoder::ReadResult::Block; ++i)
        correction = network->takeLandingCorrection();
    if (landsInPicture)
        QCOMPARE_LT(correction, -44100);
    else
        QCOMPARE(correction, off);
    // The sound since the seek lies where the corrected time says, to within 50 ms: header-shaped
    // bytes the codec gave no sound for are no time heard.
    const std::optional<qint64> heardOff = HeardSeek::offset(HeardSeek::from(*local, target + correction, 2 * 44100), heard);
    QVERIFY2(heardOff && std::abs(*heardOff) <= 2205,
             qPrintable(QStringLiteral("heard %1 frames off the corrected time").arg(heardOff ? QString::number(*heardOff) : QStringLiteral("over 22050"))));
    // What follows lies where the local file has it.
    std::vector<float> next;
    qint64 from = -1;
    while (qint64(next.size()) < 2 * 44100 && network->read(block) == AudioDecoder::ReadResult::Block) {
        if (from < 0)
            from = block.firstFrame;
        for (qsizetype i = 0; i < block.frameCount(); ++i)
            next.push_back(block.samples[size_t(i * 2)]);
    }
    QCOMPARE(HeardSeek::offset(HeardSeek::from(*local, from, 2 * 44100), next), std::optional<qint64>(0));
}

// Small MP3s the growing-file fuzz target found, and short ones an encoder made: streamed, played
// through and sought around as a song is, a seek then landed elsewhere than in the same bytes read
// as a local file, or gave no sound where the file gave some (packets the demuxer joined from
// several frames, or synced on header-shaped bytes whose frame ends inside a real one; bytes
// before the first frame; tag-shaped bytes among the frames; a seek a few frames from the end,
// where FFmpeg's fast seek gives up). The encoder's files declare padding at their end, which a
// streamed file sought to cuts as the local file does.
void AudioDecoderTest::networkMp3SeeksLandOnTheLocalFilesBlocks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("MPEG 2.5 frames with ID3-shaped bytes among them") << QByteArray::fromBase64(
        "40g8LQg7////M/GiQIz6tC0IO/S3GhBPqqqqqqqqqqqqqqqqqqqqUt/2XbT2p8ak5CxS/+NISUQzp////////zI1NmNvbG9y"
        "LQg79LcaEE+qqqpS3/ZdtPanxqTkLFL/40jErjCnNnrmY4Jm2f8bAP//////M/GiQIz6okCqUt/2XbT2p8ak5CxS/0jErjCn"
        "xqTkLFL/40jErjCn5mOCZtn/MjU2Y29sb3JyYXRpb24BAAQAAAABtPanxqTkLFL/40jErjCnxqTkLFL/40jErjCnLFL/40jE"
        "rjCn/////////zPxokCM+rQtCDv0txoQT6qqqlLf9l209qfGpOQsUv/jSMSuMKc2euZjgmbZ/xsA//////8z8aJAjPq0qtn/"
        "GwD//////zPxokCM+rSqqqqqqqpS3/ZdtPanxqTkLFL/40jErjCnxqTkLFL/40jErjCn");
    QTest::addRow("bytes before the first frame") << QByteArray::fromBase64(
        "SRYIAhDFjDI1NmNvGGbRAWv6v/Q337ff/Z0+/+NIxFkbIKYtc18AAL2KVGfVAgC2AAAAAADVZ0eW/67lgAAACAgCGEHf37Ll"
        "+LrUJMEyA5DAXwVEwTcCBME1BGf/XUr38DABcwAIAYMA8BgDBmANIwXIGiBoR35gWYPkZK4qYGCUgZACAMDBDgY0zoFFzMHw"
        "AdzDGQiMw0kbpMrCC3DIQQrn5///wCCQwJsQRLUEoT9epMj4A9AyjTTuMlLs3mgf5/P/9qQZ3aXu5FEySGzIKbMfmo1MXDCh"
        "uMaEEz2RwaUzF4kz13v87+uW23hicdSV237lE4ZeGxCPjFATMli0KDExGBDHQiAokBw9MWh3/w7///P/GBJu3F5ixFK9uL1L"
        "BgAOiw2MRBYwKFCsMGGwiYGB48KzCQMMDggS/+NIxP9cI8I5sZ/gABIYNBPP33/3r+65+pZXty+pYll23L7likumBgGGCMwM"
        "BAEDAwYDAYKBoOC5BYX28vVarYuGJ7XD5XK59eC+tuCwq17q1a6s+Vz63tZevXsXWa1xCfPn1sWtuC9exa+tdYhPn1va281e"
        "vYu61ufRtWfWzBevXu6va+z58+1Z9G3V69e7q9i6s+YnSwLo28vWFltVGtmC9cI5sZ/gABIYNBPP33/3r+65+pZXty+pYqqq"
        "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq////"
        "//////+qqqqqqqqqqqqqqqqqqqqqqqqqqqqqxWv6v/Q337ff/Z0+/+NIxFkbIKYtc18AAL2qqmfVqt6tP06aV+nVZ0eW/67l"
        "gAAACAgbEI+MUBMyWLQoMTEYEMdCICiQHD0xaHf/Dv//8/8YEm7cXmLEUr24vUsGAA6LDYxEFjAoUKwwYbCJgYHjwrMJAwwO"
        "CBL/40jE/1wjwjmxn+AAEhg0E8/ff/ev7rn6lle3L6liWXbcvuWKS6YGqqqqpMj4A9AyjTTuMlLs3mgf5/P/9qQZ3aXu5FEy"
        "SGzIKbMfmo1MXDChuMaEEz2RwaUzF4kz13v87+uW23hicTI1NmNvbG9yGxCPjFATMli0KDExGBDHQiAokBw9MWh3/w7///P/"
        "GBJu3F5ixFK9uL1LBgAOiw2MRBYwKFCsMGGwiYGB48KzCQMMDggS/+NIxP9cI8I5sZ/gABIYNBPP33+qqqo=");
    QTest::addRow("MPEG 2 frames behind bytes that are none") << QByteArray::fromBase64(
        "RI8+UozYjP/zO5GUMjU2Y29sb3I+M5okdm9EFKTcG48+klLq7u+kfeGdtN8Y22v1lkaS6fZqFYWRjNiM//M7kY8NnJSTGaLL"
        "ltM2Oz4zmiR2b0QUpNwbjz6SUuru76R94Z203xjba/WWRpLp9moVhZGM2Iz/8zv///8BosuW0zY7PjOaJHZvRBSk3BuPPpJS"
        "6u7vpH3hnbTfGNtr9ZZGkun2ahWFkYzYjP/zO5HLltM2Oz4B/wAAAAABAAAAAAAAAKR94Z203xjba5ZGkuk2Y29sb3L1Zm9y"
        "bWF0X3doaXRl//M7kY8NnJSTGaLq7u+kfeGdtN8Y221heF90c18yNTZjb2xvcvM7kW9jbKLLltM2Oz6RjNg7kdwbjz6SUuru"
        "76R9dXNl6fZqFYWRjNiM//M7kQ==");
    QTest::addRow("MPEG 2 frames, then header-shaped bytes of another rate") << QByteArray::fromBase64(
        "40jAAAAAABwAAAAASW5mmBkgwRg4YQw05aLwoo//dmF1h+xgt//jSMQ1R2syNAGfqAAE+q9uJDDNNRnzRRr/xnlVA8vKWKkm"
        "yWLyV7bInJFWGf/zaMTSLJPeCZxLDXFCLTYbdSqMYmhIi7QLGEJih0ssmaaQoW0zaInEIBAdQgkK2mxU0VHOYmcDIQdCpmCM"
        "kbUoSlsmGDjSOPK+m5ctFe3dWQEAPH3Cq5WpE0P7eZU3Re1pBRi4HwI1ipxI8Jj2QRnszHix00ReQIpUOkTCD4Zl3rMKNaz+"
        "O1S0tZQUlzlWB1mMf1wddSNjILKlEogaRJxuKKlWbUNkwFoiTENX3eaWhNoGk0D2Ecpi48RiFoApGSFWDyZlUu8+cN2MHmlC"
        "BQp7UEjLoCIC0v/zWMTqK8QWCPxJkagoq3DanjF5SqA/InMSNoFSQdVGhUPkBlfUG0ozxzvKJQKySeMWxUAxszRuJZNmELy5"
        "06E4syKSJoqgt2MEbNFnooMp6hUXewBZIPNdqYuYR0d1tJxLFyvQVL41RRu4uqt95b3SV1hWxU8uTjKi3LPqcbJNrWl3QvVo"
        "4nRUFJSkY25GbVRs7Otkmvf6HUCNVaNy97F/oQgWmMidRMfPoidHpIQkgqXb0/cjKpAqwkXQ//NYxOctRA4JtEpNHbEAqwuJ"
        "izZNMTpBMRIERhYIIFywdagdbbkwmvAg5kCMGEAsnf72TJhBBCIiCBALJk7uzyZMgQIREECBAmTJp2eTJkyBAgQgwgQIEyZM"
        "nZ5MmTIECCEQYQQJkwAASW5mbwAAAA8AAAAQAAATIAAeHi0tLS0tLTw8PDw8PEtLS0tLS1paWlpaWlppDv8AAGl4eHh4eHiH"
        "h4eHh4eWlpaWlpaWpQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAP/jSMQAN2K2YAFbMAEt"
        "OQoGCgNm9lDMwgCQQmOnJqrWb7EnIyJxb6bWomZiKPqsawBZQswXgTAZZFLcrdtrbX3fh+3onpgIACCDkyCGXevuzyZMgQIR"
        "EECBAmTJp2eTJkyBAgQgwgQIEyZMnZ5MmTIECCEQYQQJkyd3dnpkCCERERBNO7u7u0IAAAAAw8PDw8AAAAAAw8PDw8AAAFVV"
        "VVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVXXctZ/z//WH85zNWBkJGgaWSIGklGBikwAZpMwGZzoBhgigZMJZNHy"
        "6YnjJJL+wGTCqBg0YAY5GwGOR8BgQRgYoFIGKBaACFgMPhwDDoeRRZSq9//AMjU2Y29sb3KgLgYDBoMAwWCgHAEDAwHAwIAw"
        "t0BgEAA2a2/q//h0INwhaKJuC4YNVDGhq0TqOoUEO4ojK1aur1//5UQIs00kR1F1EY0miLCkiGjmiEpAhw3/40jEKiLgphwB"
        "3wAAfHiDGMeQwyggccMUnCcDB0QdwwPsBrMA/AkzAvgG8wFIBdMAuACGpBZCUdpRZVI59eyetklo5nQfIuvRuRUcsPWQjvSq"
        "VpOlG3uFXOuarzJixilLDiUSqIzENSv8NrWyespMQU1FMy4xMDCqqqqqqqqqqqqqqqqqqqqqqqqq7r//H9Zb7/3Mvw3jrwgA"
        "wEBswlEwxWIkybKQz/QY1gX85ProxT4ihOs3+9zYThskxGsIyMHSA1x4FyIAGkwE0BuMBIATTAKwD5XF7up5MUPOfnE9LO2v"
        "8pfe/1dosHi3LmUInNc4RM2a8c4akfYn5v5w7ZeLkaJTvomR/tCnkTHaf1pv8/UjeE94X9SG+qwRb8PzACj/40jElSobXhAA"
        "78aFyegx1qEJfUAF2xcYFW1b/zI1NmNvbG9yMy4xMDBVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV"
        "VVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVe495l2vr+Y4cz/6nNYc5SmAAUGDYvmFRCA0"
        "AqqqqqqqqqrKRDGfx8k9eDk5N5bGSzFrglYwqUF1MGMBPDAzAOwwJECpMBOAaDAJwFdYuv2J8rS+sa/hfvPXMr4iSQ+ZpVg5"
        "4u7HZDQt39zMIXrlHOZevNn2K1GgNvKGXjfw7hm1rnfs7DiFpQQ5W6FT3lL2F57HSLyN3KoX5mZx71e6EdT/40jEoC0ERgwA"
        "78aFCCy12rTLFMeRdNEhJTMHvj1/luRMQU1FMy4xMDBVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV"
        "VVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV"
        "VVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV67/or1rVpHwfBwimI4IGMQgmNRXmJ6jGHlKmAlkMxhQHsIYK"
        "iNXCAJLMAwBIDAXQJswF8AvBwGwUATRMAotXPUu19rPjVmJtt9aoo2VTeli/Omtdrb22HHkEARD22aXorzL/40jEYh1ophwA"
        "h35gp+40KVe4zXkHfPs9amTK1KMXkkpMQU1FMy4xMDCqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq"
        "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqrL/x32/l+G6nMP5Yt1v79IYBBqYRj0YtGOZZmsav8Ab2MSer04Y9IQ"
        "Ln9f9fJxqgyaY0CD3GFnAQZgp4DqYCOBjmAUgWhgHgD6YBOA0KAbs5mK2T4Q5liXfdLo880bDnYYNCFU1cigplGu8wYctWKu"
        "WPW0fpM2euZjgmbZ5P1WtvRYbpEz8aJAjPq0LQg79LcaEZHTRTXjZhdSEUgRluXWgt9HyIgr5JlbxqTkLFL/40jErjBsVVVV"
        "VVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVeNmF1IRSBGWpw==");
    QTest::addRow("MPEG 2.5 frames inside a layer II frame passed over before the target") << QByteArray::fromBase64(
        "AAD/40jAAGluXwAAAAAASW5mbwAAAA8AAAAQAAATIAAeHh4eHh4tLS0tLS08PDw8PEs8S0tLS0taWlpaWlpaaWlpaWlpeHh4"
        "eHh4h4eHh4eHlpaWlpaWlqWlpaWlpbS0tLS0tMPDw8PDw9IDAAAAAAAAAOEBAGDQAACm0PD///////81AAAATGF2YzU5LjM3"
        "AAAAAAAAAAAAAAAAJAKAAAAAAAAAEyBwkYLwAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABAGFgAB+mtwAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABAGIQACr2+AAA"
        "AAD/40jEADdqtmABWzABLTlpy05ZMs2WnLxoPqDoqISC2BZQsgWkLwJEKCIrl3wCAmBgpgoGurC531DMwmNvbXBsaWFudGl0"
        "ZWxpc9ZvsScjInFvptaiZmIo+qxrAFlCzBeBMBlkUtyt22ttfd+H7eiemAgAIIOTIIZd6xhALJ3+9kyYQQQiIggQCyZO7s8m"
        "TIECERBAgQJkyadnkyZMgQIEIMIECBMmTJpnkyZMgQIIRBhBAmTJ3d2emQIIREREE07u7u7QgAAAADDw8PDwAAAAADDw8PDw"
        "AAAAADDw8PDwAAAAADDw8PDwAAAABGHh4e/gAAIwHsDoMD1BADBMwYwwI4ERdF0yNTZjb2xvcpigAAEBmBkgwRg4YQw05aLd"
        "UUf//MLrD9jBbv/jSMQ1R7s2NAGfqAAJ9NT0JLDHhRZwVAAjA1gIY1QsgaMMWA1PMCZBWzSjkKkwscEXA3t1QPraEDw2hAzq"
        "5AN2twDbryFnEmLlHJLRFpM+BkJGgaWSIGklGBikwAZpMwGZzoBhYigZMJZNHy6Ympkk/+BkwqgYNGAGORsBjkfAYEEYGKBS"
        "BigWgAhYDDocAw6HkVskpNFf/4BAPAwoFQMJBUBcDAYNBgGCwUA4AgYGA4GBAGGBgMAgAGzT//t/b3NmcIWiibguGDVQxoat"
        "E6jqFBDuKIzPV/Wv/b8qIEWKZsiOoiPqGk0RYUkQEgIhKOUOdxbaz9VIApbf/61+v///9//////UTjACwDgwFUBIMAzADDAI"
        "QGIwMsF2MHZBnP/jSMQpGzimLYmP///+79RMQU1FMy4xMDCqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqx4FyJAGkwE0B"
        "uMBIATTAKwD5XGO9fSMztNycoch0897P52mRXtIvkGJTI+HWNDkq/odV6WUIJxT4e/tlX0y+JSlntTLLykK2nU+Z9//jSMSX"
        "UPueugUWh9K0aUdvihEf0axsx23s/+NIxGYeSAAPSS8AADUAb6bWoma1d+vqUl9RqB0YBCANmAfADwYBBAUB4MBrBJzBKAoA"
        "wwchLNnC82IUzoEahMK2CWDBUwUcwOIDKHjjwSgKAMMHISzZAQBhEAAImh7CtglgwVMFHMDiAyh44wFxJMeAANKTFOWn6MWx"
        "lctUg+ymbNCyyv/jSMSaK3RuEKDvxoTGLSQNumnnnUl7fhm/Qh+5z9sw0kxBTUUzLjEwMKqqqqqqqqqqqqqqqqqqqqroOqoA"
        "EGIAAL0AAACqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq"
        "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqquv9SP7IZ8HoOEExHBAxiH8EAAAA"
        "AAAA8pUwEshmMKA9hDBURq4RBJZgGAJAYC6BNmAvgF4OA2CsBNIgFVT79Yk7n13WrItaOSMhNqEG6j/pUVD7nroFFofStGlH"
        "b4oRH9GsbMdt7P/jSMRmHkgAD0kAADUA4gMoeOM=");
    QTest::addRow("an MPEG 2.5 frame across the end of a layer II frame") << QByteArray::fromBase64(
        "STU2YyOBEcFu/+NIxDVHuzY0AZ+oAAn01PQksMeFFnBUACMDWAhDVCyBowxYDU8wJkFbNKOQqTCxwRcDe3VA+toQPDaEDOrk"
        "A3a3ALi/AgCAYQAAktEWkz4GQkaBpZIgaSUYGKTABmkzAZnOgGFiKBkwlk0fLpiaZm9ybWF0X3doaXRlGwGOR8BgQRgYoFIG"
        "KBaACFgMOjcDAAAAAQAAAAOHgEA8DCgVAwkFQFwMBg0GAYLBQDgCBgYDgYEAYYGAwCAAbNP/+3/h0INwhaKJuC4YNVDGhq0T"
        "qOoUEO4ojM9tYWtlX3plcm9myI6iI+oaTRFhSRASAiEo5Q53FtrP1UgClt//rX6////3/////9ROMALAODAVQEgwDMAMMAhA"
        "YjAywXYwdkGc/+NIxCkbOKYtiY////7v1ExBTUUzLjEwMKqqqqqqqqqqqqqqqq4yNTZjb2xvcs2E4bJMRrCMDB1ANccztNyc"
        "och0897P52mRXgEAAAAAFPh7+2VfTL4lKWe1MsvKQradT5n3/+NIxJcqk+YQAO/GhffLzIhBMaivMT1GMDI1NmNvbG9yPYQw"
        "VEauEQRIxGZVVVVVVdkAAOdQ+566BRaH0rRpR2+KER/RrGzHbez/40jEZlVVVVVV2QAA5xaH0rRpR2+KER/RrGzHbez/40jE"
        "ZlVVVVVVVdkAAOf7nroFFofStGlHb4oRaUdvihEf0axsx23s/+NIxGZVVVVVVdkAAOdvihEf0axsx23s/+NIMjU2Y29sb3IA"
        "AOeqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq4b9/JPmRGptlyOZ2G1KN5XpmpZ2MRHDUy5ZGix+0MjU2Y29s"
        "b3LhsfOZnplw2vsf5mluX2OZX+5uR+66lctUg+ymbNCyyv/jSMSaK3RuEKDvxoTGLSQNumnnc2ljaGxjbB+5qqqqqqqqqqqq"
        "qqqqqqqqquv9SP7IZ8HoOEExHBAxiEExqK8xPUYw8pUwEshmMKA9hDBURq4RBJZgGAJAYC6BNmAvgF4OA2CsBNIgFVT79Yk7"
        "n13WrItaOSMhNqEG6j/pUVD7nroFFofStGlHb4oRH9GsbMdt7P/jSMRmVVVVVVXZAADnUPueugUWh9K0aUdvihEf0axsx23s"
        "/+NIxGZVVVVVVdkAAOcugTZgL4BeDgNgrATSIBVU+/WJO59d1qyLWjkjITahBuo/6VFQ+566BRaH0rRpR2+KER/RrGzHbez/"
        "40jEZlVVVVVV2QAA51D7nroFFofStGlHb4oRH9GsbMdt7P/jSMQAAOc=");
    QTest::addRow("a short variable-bit-rate file: a fast seek near its end refused") << QByteArray::fromBase64(
        "SUQzBAAAAAAAI1RTU0UAAAAPAAADTGF2ZjU5LjI3LjEwMAAAAAAAAAAAAAAA//tQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAWGluZwAAAA8AAAAFAAAGhACQkJCQkJCQkJCQkJCQkJCQkJCQoKCgoKCgoKCgoKCgoKCgoKCgoKCwsLCwsLCw"
        "sLCwsLCwsLCwsLCwsPDw8PDw8PDw8PDw8PDw8PDw8PDw//////////////////////////8AAAAATGF2YzU5LjM3AAAAAAAA"
        "AAAAAAAAJAMGAAAAAAAABoQqKJpRAAAAAAAAAAAAAAAAAAAAAP/7wGQAAALKCNDVPAAKAAANIKAAAQxIrVH5tpAAAAA0gwAA"
        "AAAACLv1loDViHjjWy6A2ADQCALAhavT6jV7O/jhgAAACBOHh7/wABH/HD//wB3mf/gb/+OZ//m//2I//zf/+IAAAAAw8PDw"
        "8AAAAAAw8PDw8AAAAARh4eHjwAAAF71wDwDAMBQMBAAAADARgwX8qCMysBcAN0H2BCyhsebNmbjBiowESULMVAJWAFEADKT4"
        "KyJ8I0ivxGiRHqOH/E+EaC7DtGF/8cJkPYexiXf/x6mReJIxLpd/qBoShIGl2QKZrwAAAAAKBgwMs6m5WMek0gWCmgKWqLTF"
        "rmJd+lYYgAyOACBwA5ZbBQMAEMEh82dpTZIfBwQNYy76gBedidgCA5+e8a5SAHI4AAHAAAAQlFqVbgoUCiA0dvDRYeQVNpC7"
        "rXkvWW2uBz/8ljADNXgAO8IgGuKHwGacgOYcQSAWgsRYi5LHKcPVAAABzsAKAEAEAwGAoEAYAZyYTQcpFSCi6IYmRYGSjw12"
        "YkAIcEDLQGh0OWkmMMLkwwPvAyTQDTEfwurBsWKZ/iAAYIEJyT/8QMJwGbD4xZ3/4coFlAnsQeGFxCn/+WidJMgguQhoyf//"
        "4yZDCcHgi7mRqT////k+cJwiBmbls0E57//KBEHwwZKJC3////mD5oIAJAJAoA3AnB4RhkIAgAAwYczdEnL9GIgn/hnJNDJk"
        "zzBjN7S/xQnGLRmJScy0X/857I4lUzT8DOP8Y7GCRHdMBgoAjke//zQIzJNTNDAyeQBnJWGCxH//zYvBA1M0sM0FNGkWi0Ev"
        "clU0////EEUdOgriaUsZt0ZUzOwzUkvaX///8BMDLGQacMGbFhRlBoXLTVbtLVw7////46AKw4cFAAsQAAcHMCACgcRBst3P"
        "7Vx5l/////+3iCyRqeqkFRF1lF0xFBUess/3rf8rZd///////2FxtarKmRNPagsK//sQZP2B8QIIVXdkAAoAAA0g4AABBNgd"
        "N+xzAmAAADSAAAAE1Rh7jMNapHGbY4/v/1ruOPO5f/////////+11gLkNuu5nrKP/VFwEkxBTUUzLjEwMKqqqqqqqqqqqqqq"
        "qqqqqqqqqqr/+xBk/APxLQfOexzAmAAADSAAAAEDlCFT1ZAAKAAANIKAAASqqqqqqqpMQU1FMy4xMDCqqqqqqqqqqqqqqqqq"
        "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqv/7kGT8gASKTlR+coQQAAANIMAAACDtp1H5zSQAAAA0"
        "gwAAAKqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq"
        "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq"
        "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq"
        "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq"
        "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq"
        "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqv/7EGTdj/AAAGkHAAAIAAANIOAAAQAAAaQAAAAgAAA0gAAABKqqqqqqqqqqqqqq"
        "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq");
    QTest::addRow("a short variable-bit-rate file: a fast seek near its end past every frame") << QByteArray::fromBase64(
        "SUQzBAAAAAAAI1RTU0UAAAAPAAADTGF2ZjU5LjI3LjEwMAAAAAAAAAAAAAAA//tQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAWGluZwAAAA8AAAAFAAAFswCkpKSkpKSkpKSkpKSkpKSkpKSkt7e3t7e3t7e3t7e3t7e3t7e3t7fJycnJycnJ"
        "ycnJycnJycnJycnJydvb29vb29vb29vb29vb29vb29vb//////////////////////////8AAAAATGF2YzU5LjM3AAAAAAAA"
        "AAAAAAAAJAMGAAAAAAAABbOxXkKpAAAAAAAAAAAAAAAAAAAAAP/7wGQAAALKCNDVPAAKAAANIKAAAQxIrVH5tpAAAAA0gwAA"
        "AAAACLv1loDViHjjWy6A2ADQCALAhavT6jV7O/jhgAAACBOHh7/wABH/HD//wB3mf/gb/+OZ//m//2I//zf/+IAAAAAw8PDw"
        "8AAAAAAw8PDw8AAAAARh4eHjwAAAF71wDwDAMBQMBAAAADARgwX8qCMysBcAN0H2BCyhsebNmbjBiowESULMVAJWAFEADKT4"
        "KyJ8I0ivxGiRHqOH/E+EaC7DtGF/8cJkPYexiXf/x6mReJIxLpd/qBoShIGl2QKZrwAAAAAKBgwMs6m5WMek0gWCmgKWqLTF"
        "rmJd+lYYgAyOACBwA5ZbBQMAEMEh82dpTZIfBwQNYy76gBedidgCA5+e8a5SAHI4AAHAAAAQlFqVbgoUCiA0dvDRYeQVNpC7"
        "rXkvWW2uBz/8lsAFRngANcLTs4LhvoZdA1CXmoRdwg4ZgGRV0hgaZABzWQABwAAAEJJbpDECwCgTMx1c7xNTYBAUxmWpfKXT"
        "vQ3/+hhAAFJAIhkQgFd4iAAICRsyJmryOYZBIkA1poPorrnt9pAx+z7qAAAA410GsmBEFodBYCAAAlQMDAyIL4yw6owAAkEh"
        "QTEdcObQbMlhsMPRAYCYlgPDxjwNxiYDAsAqlMXqHVJaOXom8w2ELAVEiEHWRIBv//QoDDxenXdALktZ///35WHddQBFR9nK"
        "a1KYz///+/DE2dv2xByIZrZVvy////+cjdPbpAQHgqIj3vWHwQGgqIj35cPggA3u//4nKBgHwJW1CAAD0AMAYfi6DV0rASPT"
        "oSj662puILVMQU1FMy4xMDBVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV"
        "VVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV//sQZP2B8QIIVXdkAAoAAA0g4AABBNgd"
        "N+xzAmAAADSAAAAEVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV"
        "VVVVVVVVVVX/+xBk/APxLQfOexzAmAAADSAAAAEDoCFTzOHkaAAANIAAAARVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV"
        "VVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVf/7EGT8g/EqB897HNCIAAANIAAAAQSoITvVwAAgAAA0"
        "goAABFVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV"
        "//tQZPkABOstU353ARAAAA0gwAAAAwAhGxzAACgAADSDgAAEVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV"
        "VVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV"
        "VVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVQ==");
}

void AudioDecoderTest::networkMp3SeeksLandOnTheLocalFilesBlocks()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_fixtures.file("found.mp3", bytes);
    const std::unique_ptr<AudioDecoder> local = AudioDecoder::openFile(path, nullptr);
    QVERIFY(local && local->durationFrames());
    const std::unique_ptr<AudioDecoder> network = openArrived(bytes);
    QVERIFY(network);
    playThrough(*network);
    for (const double part : {0.9, 0.3, 0.0})
        blocksAfter(*network, qint64(double(*local->durationFrames()) * part));
    for (const double part : {0.6, 0.2}) {
        const qint64 frame = qint64(double(*local->durationFrames()) * part);
        QCOMPARE(blocksAfter(*network, frame), blocksAfter(*local, frame));
    }
}

// The encoder pads a file's last frame with silence and says in its header how much: the local
// read cuts it, and a streamed file sought fast, whose demuxer timestamps are off from the
// counted times, must cut the same, no more and no less.
void AudioDecoderTest::networkMp3SeekCutsTheEndPaddingAsTheLocalFile_data()
{
    QTest::addColumn<QStringList>("encoder");
    QTest::addColumn<int>("zeroBytes");
    const QStringList constant{"-c:a", "libmp3lame", "-b:a", "128k"};
    const QStringList variable{"-c:a", "libmp3lame", "-q:a", "4"};
    QTest::addRow("constant bit rate") << constant << 0;
    QTest::addRow("variable bit rate") << variable << 0;
    // The header frame lies past the zeros: both reads take it, as in the file without them.
    QTest::addRow("constant bit rate, zero bytes after the tag") << constant << 100;
    QTest::addRow("variable bit rate, zero bytes after the tag") << variable << 100;
}

void AudioDecoderTest::networkMp3SeekCutsTheEndPaddingAsTheLocalFile()
{
    QFETCH(QStringList, encoder);
    QFETCH(int, zeroBytes);
    const QString path = m_fixtures.tone(QStringLiteral("padded.mp3"), 440, 0.5, 44100, encoder);
    const std::unique_ptr<AudioDecoder> unzeroed = AudioDecoder::openFile(path, nullptr);
    QVERIFY(unzeroed && unzeroed->durationFrames());
    const QByteArray bytes = zeroBytes > 0 ? zeroedAfterTheTag(contents(path), zeroBytes) : contents(path);
    QVERIFY(!bytes.isEmpty());
    const std::unique_ptr<AudioDecoder> local = AudioDecoder::openFile(m_fixtures.file("zeroed.mp3", bytes), nullptr);
    QVERIFY(local && local->durationFrames());
    const std::unique_ptr<AudioDecoder> network = openArrived(bytes);
    QVERIFY(network);
    for (const double part : {0.9, 0.5, 0.1}) {
        const qint64 frame = qint64(double(*unzeroed->durationFrames()) * part);
        const std::pair<qint64, qint64> expected = tailAfter(*local, frame);
        QCOMPARE(expected.first, frame);
        QCOMPARE(tailAfter(*network, frame), expected);
        QCOMPARE(expected, tailAfter(*unzeroed, frame));
    }
}

void AudioDecoderTest::networkMp3ReadsItsHeaderPastZeroBytesBeforeTheDownload_data()
{
    QTest::addColumn<QStringList>("encoder");
    QTest::addColumn<qint64>("toleranceFrames");
    QTest::addRow("constant bit rate") << QStringList{"-b:a", "128k"} << qint64(1152);
    // Placed by the table of contents: within a step of it (a 256th of the file) and a frame.
    QTest::addRow("variable bit rate") << QStringList{"-q:a", "0"} << qint64(20 * 44100 / 256 + 1152);
}

// Zero bytes between the tag and the VBR header frame change nothing of what the header tells a
// streamed file before its bytes arrive: its length, and where a seek past the download lands.
void AudioDecoderTest::networkMp3ReadsItsHeaderPastZeroBytesBeforeTheDownload()
{
    QFETCH(QStringList, encoder);
    QFETCH(qint64, toleranceFrames);
    const QString path = noise("noise.mp3", 20, encoder);
    QVERIFY(!path.isEmpty());
    const std::unique_ptr<AudioDecoder> local = AudioDecoder::openFile(path, nullptr);
    QVERIFY(local && local->durationFrames());
    QString error;
    const std::unique_ptr<AudioDecoder> network = openDownloading(zeroedAfterTheTag(contents(path), 100), &error);
    QVERIFY2(network, qPrintable(error));
    QVERIFY(network->durationFrames());
    QVERIFY2(*network->durationFrames() == *local->durationFrames(),
             qPrintable(QStringLiteral("%1 s long for %2 s").arg(*network->durationSeconds()).arg(*local->durationSeconds())));
    const qint64 target = 15 * 44100;
    const std::optional<qint64> off =
        HeardSeek::offset(HeardSeek::from(*local, target, 2 * 44100), HeardSeek::from(*network, target, 2 * 44100));
    QVERIFY2(off && std::abs(*off) <= toleranceFrames,
             qPrintable(QStringLiteral("landed %1 frames off").arg(off ? QString::number(*off) : QStringLiteral("over 22050"))));
}
