/*
 * Unit tests for the tag-reading path: PictureDataDecoder pulling cover bytes out of FLAC picture
 * blocks, raw images and Base64 text; StreamTagPass::collect turning an AssetMetadata into
 * StreamTags or nothing; and StreamTags::appliedTo merging those tags into a Song. Helpers in the
 * anonymous namespace build a small PNG, big-endian picture blocks and AssetMetadata, and each
 * test composes its input from them. Data-driven tests pair a _data table with a slot that fetches
 * a row and compares, and several tests register the exact info log line with ignoreMessage before
 * the call that emits it.
 */
#include "services/tags/PictureDataDecoder.h"
#include "services/tags/StreamTagPass.h"
#include "services/tags/StreamTags.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// Encodes a 3x2 solid blue image as PNG; the tests call it again when comparing, so they rely on
// the same image encoding to identical bytes each time.
QByteArray pngBytes()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray bigEndian(quint32 value)
{
    // Most significant byte first, so 24 becomes the bytes 00 00 00 18.
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// The body of a FLAC picture block; pictureLengthDelta makes the declared length lie.
QByteArray pictureBlock(const QByteArray &picture, qint64 pictureLengthDelta = 0, quint32 mimeLength = 9)
{
    // Layout: picture type 3, MIME length and the 9-byte "image/png", description length 4 and
    // "desc", then width 3, height 2, depth 24 and colour count 0. Any mimeLength other than 9
    // makes the MIME field disagree with the text that follows.
    QByteArray block = bigEndian(3) + bigEndian(mimeLength) + "image/png" + bigEndian(4) + "desc";
    block += bigEndian(3) + bigEndian(2) + bigEndian(24) + bigEndian(0);
    // A delta of 1 declares one byte more picture data than the block holds.
    block += bigEndian(quint32(picture.size() + pictureLengthDelta)) + picture;
    return block;
}

MetadataItem item(const QString &identifier, const QString &commonKey, std::optional<QString> text,
                  std::optional<QByteArray> data = std::nullopt)
{
    return MetadataItem{identifier, commonKey, std::move(text), std::move(data)};
}

// Sets the duration and a duration error text, keeps all items as metadata, and copies into
// commonMetadata only the items with a non-empty commonKey.
AssetMetadata asset(const QList<MetadataItem> &items, std::optional<double> duration = 200.0)
{
    AssetMetadata metadata;
    metadata.duration = duration;
    // This error text is always set, but the failure test expects it logged only when the duration
    // is missing.
    metadata.durationError = u"无法读取时长"_s;
    metadata.metadata = items;
    QList<MetadataItem> common;
    for (const MetadataItem &i : items) {
        if (!i.commonKey.isEmpty())
            common.append(i);
    }
    metadata.commonMetadata = common;
    return metadata;
}

} // namespace

class TestStreamTags : public QObject
{
    Q_OBJECT

private slots:
    void flacPictureBlocks_data();
    void flacPictureBlocks();
    void pictureForms_data();
    void pictureForms();
    void passRules();
    void passFailsWithoutDurationOrTags();
    void mergeNeverClearsWhatTheSongHas();
};

void TestStreamTags::flacPictureBlocks_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("found");
    const QByteArray picture = pngBytes();
    QTest::addRow("data ends at the last byte") << pictureBlock(picture) << true;
    QTest::addRow("declared one byte longer") << pictureBlock(picture, 1) << false;
    // A MIME length near the 32-bit maximum must be rejected rather than wrapping to a small
    // offset.
    QTest::addRow("MIME length past the end") << pictureBlock(picture, 0, 0xFFFFFFF0u) << false;
    // Seven bytes cannot hold even the type and MIME length fields.
    QTest::addRow("seven bytes") << QByteArray(7, '\0') << false;
    // 22 bytes keep the type, the MIME length, the 9-byte MIME text and the 4-byte description
    // length, plus one byte of the description.
    QTest::addRow("cut inside the description length") << pictureBlock(picture).left(22) << false;
}

void TestStreamTags::flacPictureBlocks()
{
    QFETCH(QByteArray, block);
    QFETCH(bool, found);
    const std::optional<QByteArray> data = PictureDataDecoder::flacPictureData(block);
    QCOMPARE(data.has_value(), found);
    if (found)
        QCOMPARE(*data, pngBytes());
}

void TestStreamTags::pictureForms_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("found");
    const QByteArray png = pngBytes();
    QTest::addRow("image under a cover key") << u"itsk/covr"_s << png << true;
    // Base64 text under id3/APIC is not decoded, while xiph/METADATA_BLOCK_PICTURE accepts Base64
    // of a bare image.
    QTest::addRow("Base64 under a cover key") << u"id3/APIC"_s << png.toBase64() << false;
    QTest::addRow("Base64 of an image") << u"xiph/METADATA_BLOCK_PICTURE"_s << png.toBase64() << true;
    QByteArray broken = png.toBase64();
    // One newline inside the Base64 text is enough to make the row expect no cover.
    broken.insert(8, '\n');
    QTest::addRow("Base64 broken into lines") << u"xiph/METADATA_BLOCK_PICTURE"_s << broken << false;
    QTest::addRow("picture block") << u"xiph/METADATA_BLOCK_PICTURE"_s << pictureBlock(png) << true;
    QTest::addRow("Base64 of a picture block") << u"xiph/metadata_block_picture"_s << pictureBlock(png).toBase64()
                                               << false;
    QTest::addRow("32 bytes of nothing") << u"xiph/METADATA_BLOCK_PICTURE"_s << QByteArray(32, 'x') << false;
    QTest::addRow("empty") << u"xiph/METADATA_BLOCK_PICTURE"_s << QByteArray() << false;
}

void TestStreamTags::pictureForms()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, found);
    // The decoder is expected to log the key and byte count on every attempt, including failed
    // ones.
    QTest::ignoreMessage(QtInfoMsg, qPrintable(u"🖼️ 尝试解析封面 [%1]: %2 bytes"_s.arg(key).arg(bytes.size())));
    const std::optional<QByteArray> cover = PictureDataDecoder::decode(key, key.toLower(), bytes);
    QCOMPARE(cover.has_value(), found);
    if (found)
        QCOMPARE(*cover, pngBytes());
}

void TestStreamTags::passRules()
{
    const QByteArray png = pngBytes();
    // Expected values show the key walk taking xiph/SUBTITLE over the later xiph/TITLE,
    // ALBUMARTIST over ARTIST and an upper-case XIPH prefix for the album; for artwork it skips
    // the non-image APIC, takes the apev front cover and ignores the later COVERART.
    const std::optional<StreamTags> tags = StreamTagPass::collect(asset({
        item(u"id3/TIT2"_s, u"title"_s, u"第一"_s),
        // A later common title without text empties it; the key walk may fill it again.
        item(u"id3/TIT3"_s, u"title"_s, std::nullopt),
        item(u"xiph/SUBTITLE"_s, QString(), u"副标题"_s),
        item(u"xiph/TITLE"_s, QString(), u"不会用到"_s),
        item(u"xiph/ALBUMARTIST"_s, QString(), u"专辑艺人"_s),
        item(u"xiph/ARTIST"_s, QString(), u"艺人"_s),
        item(u"XIPH/ALBUM"_s, QString(), u"专辑"_s),
        item(u"id3/APIC"_s, QString(), std::nullopt, QByteArray("not an image")),
        item(u"apev/Cover Art (Front)"_s, QString(), std::nullopt, png),
        item(u"xiph/COVERART"_s, QString(), std::nullopt, png + "x"),
        item(u"id3/USLT"_s, QString(), QString()),
        item(u"xiph/LYRICS"_s, QString(), u"[00:01]不会用到"_s),
    }));
    QVERIFY(tags);
    QCOMPARE(tags->title, u"副标题"_s);
    QCOMPARE(tags->artist, u"专辑艺人"_s);
    QCOMPARE(tags->album, u"专辑"_s);
    QCOMPARE(tags->artworkData, png);
    // An empty lyric text counts as found: later lyric items are not taken.
    QCOMPARE(tags->lyrics, QString());
    // Comes from the 200-second default duration in asset.
    QCOMPARE(tags->duration, 200.0);

    const std::optional<StreamTags> common = StreamTagPass::collect(asset({
        item(u"xiph/METADATA_BLOCK_PICTURE"_s, u"artwork"_s, std::nullopt, QByteArray("raw bytes")),
        item(u"xiph/COVER"_s, QString(), std::nullopt, png),
    }));
    QVERIFY(common);
    // Common artwork is kept as it is, and no picture item is looked at after it.
    QCOMPARE(common->artworkData, QByteArray("raw bytes"));
}

void TestStreamTags::passFailsWithoutDurationOrTags()
{
    // With no duration, collect logs the stored duration error and returns nothing even though a
    // title exists.
    QTest::ignoreMessage(QtInfoMsg, "❌ 元数据解析失败: 无法读取时长");
    QVERIFY(!StreamTagPass::collect(asset({item(u"xiph/TITLE"_s, u"title"_s, u"t"_s)}, std::nullopt)));
    AssetMetadata unreadable;
    unreadable.duration = 1.0;
    // A metadata error fails the pass even when a duration is present.
    unreadable.metadataError = u"无法打开文件"_s;
    QTest::ignoreMessage(QtInfoMsg, "❌ 元数据解析失败: 无法打开文件");
    QVERIFY(!StreamTagPass::collect(unreadable));
}

void TestStreamTags::mergeNeverClearsWhatTheSongHas()
{
    const Song song(Song::Source::WebDAV, u"webdav_X_%2Fa"_s, u"a"_s, u"WebDAV - NAS"_s, u"NAS"_s, u"webdav_X"_s, 12.0, 0, QDateTime(),
                    std::nullopt, QUrl(u"https://u:p@h/a.mp3"_s), u"旧歌词"_s);
    StreamTags empty;
    empty.title = QString();
    empty.artist = QString();
    empty.lyrics = QString();
    // Empty strings and a NaN duration count as absent, so every field checked below keeps the
    // song's value.
    empty.duration = std::numeric_limits<double>::quiet_NaN();
    Song merged = empty.appliedTo(song);
    QCOMPARE(merged.title(), u"a"_s);
    QCOMPARE(merged.artist(), u"WebDAV - NAS"_s);
    QCOMPARE(merged.duration(), 12.0);
    QCOMPARE(merged.embeddedLyrics(), u"旧歌词"_s);

    StreamTags found;
    found.title = u"晴天"_s;
    found.duration = 245.3;
    // Artwork bytes are expected to pass through without any image check.
    found.artworkData = QByteArray("not an image");
    found.lyrics = u"[00:01]故事的小黄花"_s;
    // Expected because the lyrics are set here.
    QTest::ignoreMessage(QtInfoMsg, "🎤 已设置内嵌歌词");
    merged = found.appliedTo(song);
    QCOMPARE(merged.title(), u"晴天"_s);
    QCOMPARE(merged.duration(), 245.3);
    QCOMPARE(merged.artworkData(), QByteArray("not an image"));
    QCOMPARE(merged.embeddedLyrics(), u"[00:01]故事的小黄花"_s);
    // Merging leaves the asset URL unchanged.
    QCOMPARE(merged.assetURL(), song.assetURL());
}

QTEST_GUILESS_MAIN(TestStreamTags)
#include "tst_streamtags.moc"
