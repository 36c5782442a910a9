#include "decoding/Mp3FrameClock.h"
#include "decoding/MpegAudioFrame.h"
#include "platform/audio/ByteSource.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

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

enum class TagBody { Plain, Random };

// An ID3v2 tag of size bytes after its header (a cover, say): its size is written in seven bits
// a byte. A plain body holds nothing that opens a frame; a random one (a compressed picture's
// bytes) holds many byte runs shaped like frame headers. A tag with a footer repeats its header
// at its end.
QByteArray id3v2Tag(int size, TagBody kind = TagBody::Plain, bool footer = false)
{
    QByteArray sizeBytes;
    for (int shift : {21, 14, 7, 0})
        sizeBytes.append(char((size >> shift) & 0x7F));
    QByteArray tag = (footer ? QByteArray("ID3\x04\x00\x10", 6) : QByteArray("ID3\x03\x00\x00", 6)) + sizeBytes;
    QByteArray body(size, '\xFF');
    QRandomGenerator random(size);
    for (int i = 0; i < size; ++i) {
        if (kind == TagBody::Random)
            body[i] = char(random.bounded(256));
        else if (i % 2 == 0)
            body[i] = char(0x11 * (i % 7));
    }
    return tag + body + (footer ? QByteArray("3DI\x04\x00\x10", 6) + sizeBytes : QByteArray());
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

// The index counting gives a frame; nothing while it cannot tell.
std::optional<int64_t> countedIndex(Mp3FrameClock &clock, const Layout &layout, int frame)
{
    const Mp3FrameClock::Count count = clock.countAt(layout.frames.at(frame));
    return count.is == Mp3FrameClock::Count::Is::Frame ? std::optional<int64_t>(count.index) : std::nullopt;
}

std::optional<int64_t> guessedIndex(Mp3FrameClock &clock, const Layout &layout, int frame, qint64 off = 0)
{
    const qint64 position = layout.frames.at(frame);
    const std::optional<Mp3FrameClock::Count> guess =
        clock.guessByBitRate(position + off, reinterpret_cast<const uint8_t *>(layout.bytes.constData() + position));
    return guess ? std::optional<int64_t>(guess->index) : std::nullopt;
}

// Two files joined: the frames of the first, what lies between (the second file's tag), and the
// frames of the second; or one file with frames zeroed in place, as a damaged copy has them.
enum class Between { Nothing, CoverTag, RandomCoverTag, FooterTag, NineFramesOfTag, ZeroedFrames };

Layout layoutWith(bool varying, Between between, int zeroed)
{
    const QList<int> bitRates = varying ? QList<int>{9, 14, 5, 11, 9, 7} : QList<int>{9};
    Layout layout{id3v2Tag(2000) + vbrHeaderFrame(varying ? "Xing" : "Info"), {}};
    appendFrames(layout, 1500, bitRates);
    QByteArray tag;
    switch (between) {
    case Between::CoverTag:
        tag = id3v2Tag(100000);
        break;
    case Between::RandomCoverTag:
        tag = id3v2Tag(100000, TagBody::Random);
        break;
    case Between::FooterTag:
        tag = id3v2Tag(5000, TagBody::Random, true);
        break;
    case Between::NineFramesOfTag:
        // 3,762 bytes: nine frames of 128 kb/s, to the byte where the frames after it start.
        tag = id3v2Tag(3752);
        break;
    case Between::Nothing:
    case Between::ZeroedFrames:
        break;
    }
    if (!tag.isEmpty()) {
        layout.bytes += tag;
        layout.bytes += vbrHeaderFrame(varying ? "Xing" : "Info");
        // The second file's header frame is a frame to the demuxer, which counts it.
        layout.frames.append(layout.bytes.size() - 417);
    }
    appendFrames(layout, 1500, bitRates);
    if (between == Between::ZeroedFrames) {
        const qint64 from = layout.frames.at(1500);
        layout.bytes.replace(from, layout.frames.at(1500 + zeroed) - from, QByteArray(layout.frames.at(1500 + zeroed) - from, '\0'));
        layout.frames.remove(1500, zeroed);
    }
    return layout;
}

} // namespace

Q_DECLARE_METATYPE(Between)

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
    void bitRatePlacesOnlyFramesOnItsGrid_data();
    void bitRatePlacesOnlyFramesOnItsGrid();
    void wholeFileIsCounted_data();
    void wholeFileIsCounted();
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
    // The demuxer is started at the VBR header frame past zero padding: so the clock takes it.
    QTest::addRow("an ID3v2 tag, padding, then Info") << id3v2Tag(3000) + QByteArray(700, '\0') + vbrHeaderFrame("Info") << true;
    QTest::addRow("an ID3v2 tag, padding, then Xing") << id3v2Tag(3000) + QByteArray(700, '\0') + vbrHeaderFrame("Xing") << false;
    // Past other bytes FFmpeg reads no VBR header and times the file by its bit rate.
    QTest::addRow("an ID3v2 tag, bytes that are no frame, then Xing")
        << id3v2Tag(3000) + QByteArray(700, '\x55') + vbrHeaderFrame("Xing") << true;
    QTest::addRow("an ID3v2.4 tag with a footer, then Xing") << id3v2Tag(3000, TagBody::Plain, true) + vbrHeaderFrame("Xing") << false;
    // No table of contents: FFmpeg takes the bit rate.
    QTest::addRow("a frame with no VBR header") << vbrHeaderFrame("\0\0\0\0") << true;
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

// Two files joined (the second with its tag), or one: the index of a frame is the count of the
// frames before it, read from the start, with the tags stepped over. Past the bytes at hand, a
// file of one bit rate lets the bit rate guess it from the last frame counted, which is off by
// what lies between that is no frames (offBy frames), or not at all off the grid of the bit rate.
void Mp3FramesTest::frameIndexIsItsCountFromTheStart_data()
{
    QTest::addColumn<bool>("varying");
    QTest::addColumn<Between>("between");
    QTest::addColumn<int>("zeroed");
    // The part of the file at hand, and which frame is asked for.
    QTest::addColumn<double>("atHand");
    QTest::addColumn<int>("frame");
    QTest::addColumn<bool>("counted");
    // How many frames the bit rate's guess is off; -1: no guess.
    QTest::addColumn<int>("offBy");
    QTest::addRow("constant, nothing at hand: by the bit rate") << false << Between::Nothing << 0 << 0.0 << 2500 << false << 0;
    QTest::addRow("constant, all at hand") << false << Between::Nothing << 0 << 1.0 << 2500 << true << -1;
    QTest::addRow("varying, all at hand: counted") << true << Between::Nothing << 0 << 1.0 << 2500 << true << -1;
    QTest::addRow("varying, the bytes before it not at hand") << true << Between::Nothing << 0 << 0.5 << 2500 << false << -1;
    QTest::addRow("constant, a cover tag inside, all at hand") << false << Between::CoverTag << 0 << 1.0 << 2500 << true << -1;
    QTest::addRow("constant, a cover tag inside, at hand past the tag") << false << Between::CoverTag << 0 << 0.7 << 2500 << false << 0;
    QTest::addRow("constant, a cover tag inside, nothing at hand") << false << Between::CoverTag << 0 << 0.0 << 2500 << false << -1;
    QTest::addRow("varying, a cover tag inside, all at hand") << true << Between::CoverTag << 0 << 1.0 << 2500 << true << -1;
    QTest::addRow("constant, a frame just before the cover tag") << false << Between::CoverTag << 0 << 1.0 << 1499 << true << -1;
    QTest::addRow("constant, the frame just after the cover tag") << false << Between::CoverTag << 0 << 1.0 << 1500 << true << -1;
    // Header-shaped bytes inside a picture are no frames.
    QTest::addRow("constant, a random cover tag inside, all at hand") << false << Between::RandomCoverTag << 0 << 1.0 << 2500 << true << -1;
    QTest::addRow("varying, a random cover tag inside, all at hand") << true << Between::RandomCoverTag << 0 << 1.0 << 2500 << true << -1;
    QTest::addRow("constant, the frame after a random cover tag") << false << Between::RandomCoverTag << 0 << 1.0 << 1501 << true << -1;
    // Stepped over by its size, footer and all: the frame right after it needs no second header.
    QTest::addRow("constant, a tag with a footer inside, at hand to the end of the frame after it")
        << false << Between::FooterTag << 0 << -1.0 << 1500 << true << -1;
    // Bytes that are no frames but span whole frames keep the guess on the grid, that much off.
    QTest::addRow("constant, nine frames of tag inside, nothing at hand") << false << Between::NineFramesOfTag << 0 << 0.0 << 2500 << false << 9;
    QTest::addRow("constant, nine frames of tag inside, all at hand") << false << Between::NineFramesOfTag << 0 << 1.0 << 2500 << true << -1;
    for (const int zeroed : {1, 9, 100}) {
        QTest::addRow("constant, %d frames zeroed, nothing at hand", zeroed) << false << Between::ZeroedFrames << zeroed << 0.0 << 2500 << false << zeroed;
        QTest::addRow("constant, %d frames zeroed, all at hand", zeroed) << false << Between::ZeroedFrames << zeroed << 1.0 << 2500 << true << -1;
        QTest::addRow("varying, %d frames zeroed, all at hand", zeroed) << true << Between::ZeroedFrames << zeroed << 1.0 << 2500 << true << -1;
    }
}

void Mp3FramesTest::frameIndexIsItsCountFromTheStart()
{
    QFETCH(bool, varying);
    QFETCH(Between, between);
    QFETCH(int, zeroed);
    QFETCH(double, atHand);
    QFETCH(int, frame);
    QFETCH(bool, counted);
    QFETCH(int, offBy);
    const Layout layout = layoutWith(varying, between, zeroed);
    // The frames the demuxer read at open are always at hand; atHand -1: up to the end of the
    // frame asked for, short of a whole header after it.
    const qint64 atHandBytes = atHand < 0 ? layout.frames.at(frame + 1) + 3
                                          : std::max(qint64(layout.bytes.size() * atHand), layout.frames.at(4));
    const auto bytes = download(layout.bytes, atHandBytes);
    std::optional<Mp3FrameClock> clock = Mp3FrameClock::start(std::make_shared<DownloadedBytes>(bytes), layout.frames.constFirst());
    QVERIFY(clock);
    const std::optional<int64_t> index = countedIndex(*clock, layout, frame);
    QVERIFY(!bytes->readPastWhatIsAtHand);
    if (counted)
        QCOMPARE(index, std::optional<int64_t>(frame));
    else
        QVERIFY2(!index, qPrintable(u"counted as %1"_s.arg(*index)));
    const std::optional<int64_t> guess = guessedIndex(*clock, layout, frame);
    if (offBy < 0)
        QVERIFY2(!guess, qPrintable(u"guessed %1"_s.arg(*guess)));
    else
        QCOMPARE(guess, std::optional<int64_t>(frame + offBy));
}

// The bit rate places a frame only where its frames start: a landing a few bytes off that grid
// has bytes before it that are no frames, and a frame of another bit rate another grid.
void Mp3FramesTest::bitRatePlacesOnlyFramesOnItsGrid_data()
{
    QTest::addColumn<qint64>("off");
    QTest::addColumn<bool>("otherBitRate");
    QTest::addColumn<bool>("placed");
    QTest::addRow("on the grid") << qint64(0) << false << true;
    QTest::addRow("a padding byte off") << qint64(1) << false << true;
    QTest::addRow("three bytes off") << qint64(3) << false << false;
    QTest::addRow("three bytes before") << qint64(-3) << false << false;
    QTest::addRow("another bit rate") << qint64(0) << true << false;
}

void Mp3FramesTest::bitRatePlacesOnlyFramesOnItsGrid()
{
    QFETCH(qint64, off);
    QFETCH(bool, otherBitRate);
    QFETCH(bool, placed);
    Layout layout = layoutWith(false, Between::Nothing, 0);
    if (otherBitRate)
        layout.bytes.replace(layout.frames.at(2500), 4, frameHeader(Mpeg1, 3, 10, 0, false));
    const auto bytes = download(layout.bytes, layout.frames.at(4));
    std::optional<Mp3FrameClock> clock = Mp3FrameClock::start(std::make_shared<DownloadedBytes>(bytes), layout.frames.constFirst());
    QVERIFY(clock);
    QVERIFY(!countedIndex(*clock, layout, 2500));
    const std::optional<int64_t> guess = guessedIndex(*clock, layout, 2500, off);
    if (placed)
        QCOMPARE(guess, std::optional<int64_t>(2500));
    else
        QVERIFY2(!guess, qPrintable(u"guessed %1"_s.arg(*guess)));
}

void Mp3FramesTest::wholeFileIsCounted_data()
{
    QTest::addColumn<qint64>("stretch");
    QTest::addRow("at once") << std::numeric_limits<qint64>::max();
    // As a streamed file is, between blocks: a stretch ending inside the tag, or at a frame.
    QTest::addRow("in stretches of 16 KB") << qint64(16 * 1024);
    QTest::addRow("in stretches of one byte") << qint64(1);
}

// The length of a file is its frames, those of a second file behind a tag full of header-shaped
// bytes too; none while the end is not at hand. Counted a stretch at a time, the count is the same.
void Mp3FramesTest::wholeFileIsCounted()
{
    QFETCH(qint64, stretch);
    const Layout layout = layoutWith(false, Between::RandomCoverTag, 0);
    const auto bytes = download(layout.bytes, layout.bytes.size() - 1);
    std::optional<Mp3FrameClock> clock = Mp3FrameClock::start(std::make_shared<DownloadedBytes>(bytes), layout.frames.constFirst());
    QVERIFY(clock);
    for (int i = 0; i < 4; ++i)
        QVERIFY(!clock->frameCount(stretch));
    bytes->atHand = layout.bytes.size();
    std::optional<Mp3FrameClock::Count> whole;
    for (qint64 calls = 0; !whole && calls <= layout.bytes.size(); ++calls)
        whole = clock->frameCount(stretch);
    QVERIFY(whole);
    QCOMPARE(whole->index, layout.frames.size());
    // Frames of 1152 samples at 44.1 kHz.
    QCOMPARE(whole->time, layout.frames.size() * 1152 * (Mp3FrameClock::kTicksPerSecond / 44100));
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
    QCOMPARE(countedIndex(*clock, layout, 19000), 19000);
    const qint64 firstCount = bytes->bytesRead;
    for (const int frame : {19500, 18000, 300, 19990}) {
        const qint64 before = bytes->bytesRead;
        QCOMPARE(countedIndex(*clock, layout, frame), frame);
        QCOMPARE_LT(bytes->bytesRead - before, firstCount / 10);
    }
}

QTEST_APPLESS_MAIN(Mp3FramesTest)
#include "tst_mp3frames.moc"
