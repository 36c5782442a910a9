#include "decoding/Mp3FrameClock.h"
#include "decoding/MpegAudioFrame.h"
#include "platform/audio/ByteSource.h"

#include <QTest>

#include <cmath>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

// The MP3 frame header reader and the clock that gives a streamed MP3's frames their index, on
// files laid out byte by byte: the frames of a real encoder's length, its VBR header frame, tags
// before them and between them.
namespace {

enum Version { Mpeg25 = 0, Reserved = 1, Mpeg2 = 2, Mpeg1 = 3 };

QByteArray frameHeader(int version, int layer, int bitRateIndex, int sampleRateIndex, bool padding)
{
    QByteArray header(4, '\0');
    header[0] = char(0xFF);
    header[1] = char(0xE0 | (version << 3) | ((4 - layer) << 1) | 1);
    header[2] = char((bitRateIndex << 4) | (sampleRateIndex << 2) | (padding ? 2 : 0));
    return header;
}

// An ID3v2.3 tag of size bytes after its header (a cover, say): its size is written in seven bits
// a byte.
QByteArray id3v2Tag(int size)
{
    QByteArray tag("ID3\x03\x00\x00", 6);
    for (int shift : {21, 14, 7, 0})
        tag.append(char((size >> shift) & 0x7F));
    QByteArray body(size, '\xFF');
    // A cover's bytes: nothing in them opens a frame.
    for (int i = 0; i < size; i += 2)
        body[i] = char(0x11 * (i % 7));
    return tag + body;
}

struct Layout
{
    QByteArray bytes;
    // Where each audio frame starts.
    QList<qint64> frames;
};

// MPEG-1 layer III at 44.1 kHz: frames of 417 bytes and one padding byte where a constant bit
// rate needs it, as LAME pads them; of varying bit rate, every frame's rate from the list in turn.
void appendFrames(Layout &layout, int count, const QList<int> &bitRateIndexes)
{
    static constexpr int kBitRates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    double owed = 0;
    for (int i = 0; i < count; ++i) {
        const int index = bitRateIndexes.at(i % bitRateIndexes.size());
        const double exact = 144.0 * kBitRates[index] * 1000 / 44100;
        owed += exact - std::floor(exact);
        const bool padding = owed >= 1;
        if (padding)
            owed -= 1;
        layout.frames.append(layout.bytes.size());
        layout.bytes += frameHeader(Mpeg1, 3, index, 0, padding);
        layout.bytes += QByteArray(int(exact) + (padding ? 1 : 0) - 4, '\0');
    }
}

// The frame an encoder writes before the audio, holding its VBR header: the tag after the side
// information of an MPEG-1 stereo frame.
QByteArray vbrHeaderFrame(const char *tag)
{
    QByteArray frame = frameHeader(Mpeg1, 3, 9, 0, false) + QByteArray(413, '\0');
    std::memcpy(frame.data() + 4 + 32, tag, 4);
    return frame;
}

// Bytes in memory as a download holds them: only the first atHand may be read. It counts what
// is read, by every reader of it.
class DownloadedBytes : public ByteSource
{
public:
    struct Shared
    {
        QByteArray bytes;
        qint64 atHand = 0;
        qint64 bytesRead = 0;
        bool readPastWhatIsAtHand = false;
    };

    explicit DownloadedBytes(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared))
    {
    }

    qint64 read(char *data, qint64 maxSize) override
    {
        if (m_position >= m_shared->atHand) {
            m_shared->readPastWhatIsAtHand = m_position < m_shared->bytes.size();
            return m_shared->readPastWhatIsAtHand ? -1 : 0;
        }
        const qint64 count = std::min(maxSize, m_shared->atHand - m_position);
        std::memcpy(data, m_shared->bytes.constData() + m_position, size_t(count));
        m_position += count;
        m_shared->bytesRead += count;
        return count;
    }
    bool seek(qint64 position) override
    {
        m_position = position;
        return position >= 0 && position <= m_shared->bytes.size();
    }
    qint64 size() const override { return m_shared->bytes.size(); }
    bool isLocalFile() const override { return false; }
    qint64 bytesAtHand() const override { return m_shared->atHand; }
    std::shared_ptr<ByteSource> anotherReader() const override { return std::make_shared<DownloadedBytes>(m_shared); }

private:
    std::shared_ptr<Shared> m_shared;
    qint64 m_position = 0;
};

std::shared_ptr<DownloadedBytes::Shared> download(const QByteArray &bytes, qint64 atHand)
{
    auto shared = std::make_shared<DownloadedBytes::Shared>();
    shared->bytes = bytes;
    shared->atHand = atHand;
    return shared;
}

std::optional<int64_t> indexOfFrame(Mp3FrameClock &clock, const Layout &layout, int frame)
{
    const qint64 position = layout.frames.at(frame);
    return clock.frameIndexAt(position, reinterpret_cast<const uint8_t *>(layout.bytes.constData() + position));
}

} // namespace

class Mp3FramesTest : public QObject
{
    Q_OBJECT

private slots:
    void headerTellsItsFrame_data();
    void headerTellsItsFrame();
    void bytesThatOpenNoFrameAreNone_data();
    void bytesThatOpenNoFrameAreNone();
    void vbrHeaderTellsTheBitRateKind_data();
    void vbrHeaderTellsTheBitRateKind();
    void clockNeedsAFrameWhereTheAudioStarts();
    void frameIndexIsItsCountFromTheStart_data();
    void frameIndexIsItsCountFromTheStart();
    void framesCountedOnceAreNotCountedAgain();
};

void Mp3FramesTest::headerTellsItsFrame_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("bitRate");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<int>("samplesPerFrame");
    QTest::addColumn<int>("length");
    QTest::addRow("MPEG-1 layer III, 128 kb/s at 44.1 kHz") << frameHeader(Mpeg1, 3, 9, 0, false) << 128000 << 44100 << 1152 << 417;
    QTest::addRow("the same, padded") << frameHeader(Mpeg1, 3, 9, 0, true) << 128000 << 44100 << 1152 << 418;
    QTest::addRow("MPEG-1 layer III, 320 kb/s at 48 kHz") << frameHeader(Mpeg1, 3, 14, 1, false) << 320000 << 48000 << 1152 << 960;
    QTest::addRow("MPEG-1 layer II, 192 kb/s at 48 kHz") << frameHeader(Mpeg1, 2, 10, 1, false) << 192000 << 48000 << 1152 << 576;
    // Layer I counts in slots of four bytes, its padding too.
    QTest::addRow("MPEG-1 layer I, 384 kb/s at 32 kHz, padded") << frameHeader(Mpeg1, 1, 12, 2, true) << 384000 << 32000 << 384 << 580;
    QTest::addRow("MPEG-2 layer III, 64 kb/s at 22.05 kHz") << frameHeader(Mpeg2, 3, 8, 0, false) << 64000 << 22050 << 576 << 208;
    QTest::addRow("MPEG-2 layer II, 160 kb/s at 16 kHz") << frameHeader(Mpeg2, 2, 14, 2, false) << 160000 << 16000 << 1152 << 1440;
    QTest::addRow("MPEG-2 layer I, 256 kb/s at 24 kHz") << frameHeader(Mpeg2, 1, 14, 1, false) << 256000 << 24000 << 384 << 512;
    QTest::addRow("MPEG-2.5 layer III, 8 kb/s at 8 kHz") << frameHeader(Mpeg25, 3, 1, 2, false) << 8000 << 8000 << 576 << 72;
    QTest::addRow("MPEG-2.5 layer III, 64 kb/s at 11.025 kHz, padded")
        << frameHeader(Mpeg25, 3, 8, 0, true) << 64000 << 11025 << 576 << 418;
}

void Mp3FramesTest::headerTellsItsFrame()
{
    QFETCH(QByteArray, header);
    const std::optional<MpegAudioFrame> frame = MpegAudioFrame::read(reinterpret_cast<const uint8_t *>(header.constData()));
    QVERIFY(frame);
    QTEST(frame->bitRate, "bitRate");
    QTEST(frame->sampleRate, "sampleRate");
    QTEST(frame->samplesPerFrame, "samplesPerFrame");
    QTEST(frame->length, "length");
}

void Mp3FramesTest::bytesThatOpenNoFrameAreNone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Its length is the distance to the next frame, which no header tells.
    QTest::addRow("free format") << frameHeader(Mpeg1, 3, 0, 0, false);
    QTest::addRow("bit-rate index 15") << frameHeader(Mpeg1, 3, 15, 0, false);
    QTest::addRow("reserved sample rate") << frameHeader(Mpeg1, 3, 9, 3, false);
    QTest::addRow("reserved version") << frameHeader(Reserved, 3, 9, 0, false);
    QTest::addRow("reserved layer") << frameHeader(Mpeg1, 4, 9, 0, false);
    QTest::addRow("no sync: an ID3v2 tag") << QByteArray("ID3\x03", 4);
    QTest::addRow("eleven sync bits short of one") << QByteArray("\xFF\xC3\x90\x00", 4);
    QTest::addRow("zeros") << QByteArray(4, '\0');
}

void Mp3FramesTest::bytesThatOpenNoFrameAreNone()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!MpegAudioFrame::read(reinterpret_cast<const uint8_t *>(bytes.constData())));
}

void Mp3FramesTest::vbrHeaderTellsTheBitRateKind_data()
{
    QTest::addColumn<QByteArray>("beforeTheAudio");
    QTest::addColumn<bool>("constantBitRate");
    QTest::addRow("no VBR header") << QByteArray() << true;
    QTest::addRow("Info: an encoder's constant bit rate") << vbrHeaderFrame("Info") << true;
    QTest::addRow("Xing") << vbrHeaderFrame("Xing") << false;
    QTest::addRow("VBRI") << vbrHeaderFrame("VBRI") << false;
    QTest::addRow("an ID3v2 tag, then Info") << id3v2Tag(3000) + vbrHeaderFrame("Info") << true;
    QTest::addRow("an ID3v2 tag, then Xing") << id3v2Tag(3000) + vbrHeaderFrame("Xing") << false;
    QTest::addRow("an ID3v2 tag alone") << id3v2Tag(3000) << true;
}

void Mp3FramesTest::vbrHeaderTellsTheBitRateKind()
{
    QFETCH(QByteArray, beforeTheAudio);
    Layout layout{beforeTheAudio, {}};
    appendFrames(layout, 50, {9});
    const auto bytes = download(layout.bytes, layout.bytes.size());
    const std::optional<Mp3FrameClock> clock =
        Mp3FrameClock::start(std::make_shared<DownloadedBytes>(bytes), layout.frames.constFirst());
    QVERIFY(clock);
    QTEST(clock->constantBitRate(), "constantBitRate");
}

void Mp3FramesTest::clockNeedsAFrameWhereTheAudioStarts()
{
    Layout layout{id3v2Tag(100), {}};
    appendFrames(layout, 10, {9});
    const auto bytes = download(layout.bytes, layout.bytes.size());
    QVERIFY(!Mp3FrameClock::start(std::make_shared<DownloadedBytes>(bytes), 3));
    QVERIFY(!Mp3FrameClock::start(nullptr, layout.frames.constFirst()));
    QVERIFY(Mp3FrameClock::start(std::make_shared<DownloadedBytes>(bytes), layout.frames.constFirst()));
}

// Two files joined (the second with its cover tag), or one: the index of a frame is the count of
// the frames before it, as reading the file from its start counts them.
void Mp3FramesTest::frameIndexIsItsCountFromTheStart_data()
{
    QTest::addColumn<bool>("varying");
    QTest::addColumn<int>("tagInside");
    // The part of the file at hand, and which frame is asked for.
    QTest::addColumn<double>("atHand");
    QTest::addColumn<int>("frame");
    QTest::addColumn<bool>("known");
    QTest::addRow("constant, nothing at hand: by the bit rate") << false << 0 << 0.0 << 2500 << true;
    QTest::addRow("constant, all at hand") << false << 0 << 1.0 << 2500 << true;
    QTest::addRow("varying, all at hand: counted") << true << 0 << 1.0 << 2500 << true;
    QTest::addRow("varying, the bytes before it not at hand") << true << 0 << 0.5 << 2500 << false;
    QTest::addRow("constant, a cover tag inside, all at hand") << false << 100000 << 1.0 << 2500 << true;
    QTest::addRow("constant, a cover tag inside, at hand past the tag") << false << 100000 << 0.7 << 2500 << true;
    // A frame off the grid of the bit rate: bytes that are no frames lie before it.
    QTest::addRow("constant, a cover tag inside, nothing at hand") << false << 100000 << 0.0 << 2500 << false;
    QTest::addRow("varying, a cover tag inside, all at hand") << true << 100000 << 1.0 << 2500 << true;
    QTest::addRow("constant, a frame just before the cover tag") << false << 100000 << 1.0 << 1499 << true;
    QTest::addRow("constant, the frame just after the cover tag") << false << 100000 << 1.0 << 1500 << true;
}

void Mp3FramesTest::frameIndexIsItsCountFromTheStart()
{
    QFETCH(bool, varying);
    QFETCH(int, tagInside);
    QFETCH(double, atHand);
    QFETCH(int, frame);
    QFETCH(bool, known);
    const QList<int> bitRates = varying ? QList<int>{9, 14, 5, 11, 9, 7} : QList<int>{9};
    Layout layout{id3v2Tag(2000) + vbrHeaderFrame(varying ? "Xing" : "Info"), {}};
    appendFrames(layout, 1500, bitRates);
    if (tagInside > 0) {
        layout.bytes += id3v2Tag(tagInside);
        layout.bytes += vbrHeaderFrame(varying ? "Xing" : "Info");
        // The second file's header frame is a frame to the demuxer, which counts it.
        layout.frames.append(layout.bytes.size() - 417);
    }
    appendFrames(layout, 1500, bitRates);
    // The frames the demuxer read at open are always at hand.
    const auto bytes = download(layout.bytes, std::max(qint64(layout.bytes.size() * atHand), layout.frames.at(4)));
    std::optional<Mp3FrameClock> clock = Mp3FrameClock::start(std::make_shared<DownloadedBytes>(bytes), layout.frames.constFirst());
    QVERIFY(clock);
    const std::optional<int64_t> index = indexOfFrame(*clock, layout, frame);
    QVERIFY(!bytes->readPastWhatIsAtHand);
    if (!known) {
        QVERIFY2(!index, qPrintable(u"placed at %1"_s.arg(*index)));
        return;
    }
    QVERIFY(index);
    QCOMPARE(*index, frame);
}

// A long file is counted once: a later question, ahead of the frames counted or among them, reads
// only the bytes from the nearest frame known before it.
void Mp3FramesTest::framesCountedOnceAreNotCountedAgain()
{
    Layout layout{vbrHeaderFrame("Xing"), {}};
    appendFrames(layout, 20000, {9, 14, 5, 11});
    const auto bytes = download(layout.bytes, layout.bytes.size());
    std::optional<Mp3FrameClock> clock =
        Mp3FrameClock::start(std::make_shared<DownloadedBytes>(bytes), layout.frames.constFirst());
    QVERIFY(clock);
    QCOMPARE(indexOfFrame(*clock, layout, 19000), 19000);
    const qint64 firstCount = bytes->bytesRead;
    for (const int frame : {19500, 18000, 300, 19990}) {
        const qint64 before = bytes->bytesRead;
        QCOMPARE(indexOfFrame(*clock, layout, frame), frame);
        QCOMPARE_LT(bytes->bytesRead - before, firstCount / 10);
    }
}

QTEST_APPLESS_MAIN(Mp3FramesTest)
#include "tst_mp3frames.moc"
