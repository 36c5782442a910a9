/*
 * Tests MetadataReader on audio fixtures: the tag items it returns with their format-prefixed
 * identifiers and string or byte values, the common subset that carries a common key, the duration
 * from the container, and the reason text when a file cannot be read. Most checks are data-driven:
 * each `_data` slot adds rows of a fixture path and expected values, and the slot of the same name
 * fetches a row, reads the file and compares. One slot checks that TagExtractor and
 * MusicFolderItemReader give the same artist, another that readTags matches read without a
 * duration. A last one bounds peak memory growth while MetadataReader and AudioDecoder open one
 * WAV.
 */
#include "platform/MetadataReader.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/medialibrary/MusicFolderItemReader.h"
#include "services/import/TagExtractor.h"
#include "support/TestPaths.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace {

// Only builds a path under fixtures/audio; the file need not exist, which the missing-file rows
// rely on.
QString fixture(const char *name)
{
    return TestPaths::build(QStringLiteral("fixtures/audio/") + QLatin1String(name));
}

// Each item as one comparable line: identifier, common key and value.
QStringList itemLines(const std::optional<QList<MetadataItem>> &items)
{
    // An absent list reads as an empty one through value_or, so an absent list and an empty list
    // give the same lines; callers that care compare has_value separately.
    QStringList lines;
    for (const MetadataItem &item : items.value_or(QList<MetadataItem>())) {
        // A missing string becomes "-" and missing data an empty hex field, so an item with
        // identifier "a", common key "b", no string and the bytes 0x01 0x02 gives "a|b|-|0102".
        lines.append(item.identifier + u'|' + item.commonKey + u'|' + item.stringValue.value_or(QStringLiteral("-")) + u'|'
                     + QString::fromLatin1(item.dataValue.value_or(QByteArray()).toHex()));
    }
    return lines;
}

// Returns the first item whose identifier matches, or nullptr if none; a later item with the same
// identifier is never seen.
const MetadataItem *findItem(const QList<MetadataItem> &items, const QString &identifier)
{
    for (const MetadataItem &item : items) {
        if (item.identifier == identifier)
            return &item;
    }
    return nullptr;
}

// The most memory the process has held at once so far, in MB.
double peakMemoryMegabytes()
{
    // Zero-initialised so the struct holds defined values before getrusage fills it.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is read as kilobytes here, so 204800 gives 200.0 MB; being a high-water mark it
    // never falls, and a difference of two reads only shows growth past the earlier peak.
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

// QTest runs the private slots in declaration order, and each `_data` slot supplies the rows for
// the slot named like it.
class TestMetadataReader : public QObject
{
    Q_OBJECT

private slots:
    void tagItemsCarryTheirFormatKeys_data();
    void tagItemsCarryTheirFormatKeys();
    void picturesComeAsBytes_data();
    void picturesComeAsBytes();
    void severalArtistsReadAlikeOnBothRoads_data();
    void severalArtistsReadAlikeOnBothRoads();
    void commonMetadataIsTheSubsetWithCommonKeys_data();
    void commonMetadataIsTheSubsetWithCommonKeys();
    void furtherTagsOnlyFillMissingCommonFields_data();
    void furtherTagsOnlyFillMissingCommonFields();
    void durationComesFromTheContainer_data();
    void durationComesFromTheContainer();
    void unreadableFilesFailWithAReason_data();
    void unreadableFilesFailWithAReason();
    void damagedTagsStillGiveTheAudio_data();
    void damagedTagsStillGiveTheAudio();
    void fileCutInItsTagHasNoDuration();
    void tagsAloneReadAsWithTheDuration_data();
    void tagsAloneReadAsWithTheDuration();
    void chunkSizesThatLieCostNoMemory();
};

// Rows name a fixture, the identifier of one tag item in it and the exact text that item must
// carry.
void TestMetadataReader::tagItemsCarryTheirFormatKeys_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("value");

    // One lyrics text for all three formats, with timestamps, non-Latin text and a newline, so
    // each format's lyrics field must keep all of them.
    const QString lyrics = QStringLiteral("[00:00.50]第一行歌词\n[00:01.00]Second line");
    QTest::addRow("id3 title") << fixture("tagged.mp3") << "id3/TIT2" << QStringLiteral("夜航 Night Drive");
    QTest::addRow("id3 artist") << fixture("tagged.mp3") << "id3/TPE1" << QStringLiteral("测试歌手");
    QTest::addRow("id3 album") << fixture("tagged.mp3") << "id3/TALB" << QStringLiteral("测试专辑");
    QTest::addRow("id3 track") << fixture("tagged.mp3") << "id3/TRCK" << QStringLiteral("3/12");
    QTest::addRow("id3 lyrics") << fixture("tagged.mp3") << "id3/USLT" << lyrics;
    // A frame holding two values is expected as one string joined with " / ".
    QTest::addRow("id3v2.4 frame with two values")
        << fixture("two-artists.mp3") << "id3/TPE1" << QStringLiteral("歌手甲 / Singer B");
    QTest::addRow("mp4 title") << fixture("tagged.m4a") << "itsk/%A9nam" << QStringLiteral("海风 Sea Breeze");
    QTest::addRow("mp4 artist") << fixture("tagged.m4a") << "itsk/%A9ART" << QStringLiteral("电子乐手");
    QTest::addRow("mp4 album") << fixture("tagged.m4a") << "itsk/%A9alb" << QStringLiteral("海岸");
    QTest::addRow("mp4 track pair") << fixture("tagged.m4a") << "itsk/trkn" << QStringLiteral("7/10");
    QTest::addRow("mp4 lyrics") << fixture("tagged.m4a") << "itsk/%A9lyr" << lyrics;
    QTest::addRow("vorbis title") << fixture("tagged.flac") << "xiph/TITLE" << QStringLiteral("春日 Spring");
    QTest::addRow("vorbis album") << fixture("tagged.flac") << "xiph/ALBUM" << QStringLiteral("四季");
    QTest::addRow("vorbis track") << fixture("tagged.flac") << "xiph/TRACKNUMBER" << QStringLiteral("5");
    QTest::addRow("vorbis lyrics") << fixture("tagged.flac") << "xiph/LYRICS" << lyrics;
    // GBK bytes declared as Latin-1 come through as the Latin-1 text they claim to be.
    QTest::addRow("wrong encoding") << fixture("wrong-encoding.mp3") << "id3/TIT2"
                                    << QString::fromLatin1(QByteArray("\xc4\xe3\xba\xc3"));
}

void TestMetadataReader::tagItemsCarryTheirFormatKeys()
{
    QFETCH(QString, file);
    QFETCH(QString, identifier);
    QFETCH(QString, value);

    // A missing string value compares as an empty QString, so an item that holds only bytes fails
    // the comparison instead of passing.
    const AssetMetadata metadata = MetadataReader::read(file);
    QVERIFY(metadata.metadata.has_value());
    const MetadataItem *item = findItem(*metadata.metadata, identifier);
    QVERIFY2(item, qPrintable(identifier));
    QCOMPARE(item->stringValue.value_or(QString()), value);
}

void TestMetadataReader::picturesComeAsBytes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QByteArray>("signature");

    // Only a prefix of the bytes is checked, so the picture itself is never decoded.
    QTest::addRow("id3 APIC jpeg") << fixture("tagged.mp3") << "id3/APIC" << QByteArray("\xff\xd8\xff");
    QTest::addRow("mp4 covr png") << fixture("tagged.m4a") << "itsk/covr" << QByteArray("\x89PNG");
    QTest::addRow("flac picture block") << fixture("tagged.flac") << "xiph/METADATA_BLOCK_PICTURE"
                                        << QByteArray("\x89PNG");
}

void TestMetadataReader::picturesComeAsBytes()
{
    QFETCH(QString, file);
    QFETCH(QString, identifier);
    QFETCH(QByteArray, signature);

    const AssetMetadata metadata = MetadataReader::read(file);
    // value_or keeps a file without tags from dereferencing an empty optional; it then fails at
    // the next check with the identifier printed.
    const MetadataItem *item = findItem(metadata.metadata.value_or(QList<MetadataItem>()), identifier);
    QVERIFY2(item, qPrintable(identifier));
    QVERIFY(item->dataValue.has_value());
    QVERIFY(item->dataValue->startsWith(signature));
    // A picture item must carry bytes only, never text as well.
    QVERIFY(!item->stringValue.has_value());
    QCOMPARE(item->commonKey, QStringLiteral("artwork"));
}

void TestMetadataReader::severalArtistsReadAlikeOnBothRoads_data()
{
    QTest::addColumn<QString>("file");
    QTest::addRow("id3v2.4") << fixture("two-artists.mp3");
    QTest::addRow("ogg vorbis") << fixture("two-artists.ogg");
    QTest::addRow("opus") << fixture("two-artists.opus");
    QTest::addRow("flac") << fixture("two-artists.flac");
}

// The import and the music-folder scan name the same file's artist alike, whatever tag holds it:
// the import keeps the last artist item it meets, the scan the first, so two items would split them.
void TestMetadataReader::severalArtistsReadAlikeOnBothRoads()
{
    QFETCH(QString, file);
    const QString joined = QStringLiteral("歌手甲 / Singer B");

    // TagExtractor is given a temporary folder that is removed when the test ends.
    QTemporaryDir metadataFolder;
    QVERIFY(metadataFolder.isValid());
    const Song imported = TagExtractor(metadataFolder.path()).extractMetadata(file, QFileInfo(file).fileName());
    QCOMPARE(imported.artist(), joined);
    QCOMPARE(imported.title(), QStringLiteral("合唱 Duet"));
    const std::optional<MediaItem> scanned = MusicFolderItemReader::read(file);
    QVERIFY(scanned);
    // Comparing optionals makes an absent artist fail, not just a different one.
    QCOMPARE(scanned->artist, std::optional<QString>(joined));
}

void TestMetadataReader::commonMetadataIsTheSubsetWithCommonKeys_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("commonKeys");

    const QStringList all{"title", "artist", "albumName", "artwork"};
    QTest::addRow("mp3") << fixture("tagged.mp3") << all;
    QTest::addRow("m4a") << fixture("tagged.m4a") << all;
    QTest::addRow("flac") << fixture("tagged.flac") << all;
    // A WAV without tags still needs a present, empty common list, as the has_value check below
    // requires.
    QTest::addRow("wav without tags") << fixture("plain.wav") << QStringList();
}

void TestMetadataReader::commonMetadataIsTheSubsetWithCommonKeys()
{
    QFETCH(QString, file);
    QFETCH(QStringList, commonKeys);

    const AssetMetadata metadata = MetadataReader::read(file);
    QVERIFY(metadata.commonMetadata.has_value());
    QStringList found;
    for (const MetadataItem &item : *metadata.commonMetadata) {
        // Each common item must have a key and also appear, by identifier, in the full list, so
        // the common list is a subset of it.
        QVERIFY(!item.commonKey.isEmpty());
        QVERIFY(findItem(*metadata.metadata, item.identifier));
        found.append(item.commonKey);
    }
    found.sort();
    // Both lists are sorted so order does not matter, but duplicates do: two title items make
    // found one longer than commonKeys.
    commonKeys.sort();
    QCOMPARE(found, commonKeys);
}

void TestMetadataReader::furtherTagsOnlyFillMissingCommonFields_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("commonKey");
    QTest::addColumn<QString>("value");

    // One file carries both tag versions; as the row names say, its second tag holds a cut or "?"
    // copy of each field.
    const QString both = fixture("id3v2-and-id3v1.mp3");
    QTest::addRow("id3v2 title over its cut id3v1 copy")
        << both << "title" << QStringLiteral("晚风 Evening Breeze, a title longer than thirty bytes");
    QTest::addRow("id3v2 artist over its \"?\" copy") << both << "artist" << QStringLiteral("夜行者");
    QTest::addRow("id3v2 album over its \"?\" copy") << both << "albumName" << QStringLiteral("城市之光");
    QTest::addRow("id3v1 alone still counts") << fixture("id3v1-only.mp3") << "title" << QStringLiteral("Old Tape Song");
}

// Every common item of the key carries the main tag's text: a later common item would win the
// common pass of the import and replace it.
void TestMetadataReader::furtherTagsOnlyFillMissingCommonFields()
{
    QFETCH(QString, file);
    QFETCH(QString, commonKey);
    QFETCH(QString, value);

    const AssetMetadata metadata = MetadataReader::read(file);
    QVERIFY(metadata.commonMetadata.has_value());
    QStringList values;
    for (const MetadataItem &item : *metadata.commonMetadata) {
        if (item.commonKey == commonKey)
            values.append(item.stringValue.value_or(QString()));
    }
    // Comparing against a one-element list requires exactly one common item for the key, holding
    // the main tag's text.
    QCOMPARE(values, QStringList{value});
    // The further tag's items are still there for the tag pass.
    if (file.endsWith(QLatin1String("id3v2-and-id3v1.mp3")))
        QVERIFY(findItem(*metadata.metadata, QStringLiteral("id3v1/title")));
}

void TestMetadataReader::durationComesFromTheContainer_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("seconds");
    QTest::addRow("mp3") << fixture("tagged.mp3") << 1.0;
    QTest::addRow("flac") << fixture("tagged.flac") << 1.0;
    QTest::addRow("m4a") << fixture("tagged.m4a") << 1.0;
    QTest::addRow("wav") << fixture("plain.wav") << 1.0;
    // FFmpeg's estimate from the first bitrate says 6.5 s.
    QTest::addRow("vbr mp3 without a length header") << fixture("vbr-no-header.mp3") << 6.0;
}

void TestMetadataReader::durationComesFromTheContainer()
{
    QFETCH(QString, file);
    QFETCH(double, seconds);
    const AssetMetadata metadata = MetadataReader::read(file);
    QVERIFY2(metadata.duration.has_value(), qPrintable(metadata.durationError));
    // MP3 rounds up to whole frames (72 ms at this rate) and carries the encoder's padding.
    QVERIFY2(qAbs(*metadata.duration - seconds) < 0.2, qPrintable(QString::number(*metadata.duration)));
}

void TestMetadataReader::unreadableFilesFailWithAReason_data()
{
    QTest::addColumn<QString>("file");
    QTest::addRow("missing file") << fixture("does-not-exist.mp3");
    QTest::addRow("random bytes") << fixture("noise.flac");
    // A folder path must fail like a file that cannot be read.
    QTest::addRow("a folder named like audio") << TestPaths::build(QStringLiteral("fixtures/audio"));
    // Only audio containers are probed: a playlist would have FFmpeg open the file it names.
    QTest::addRow("a playlist named like audio") << fixture("playlist-named-like-audio.ogg");
}

void TestMetadataReader::unreadableFilesFailWithAReason()
{
    QFETCH(QString, file);
    const AssetMetadata metadata = MetadataReader::read(file);
    // Both halves must fail on their own terms: no duration and no item lists, each with its own
    // non-empty reason.
    QVERIFY(!metadata.duration.has_value());
    QVERIFY(!metadata.durationError.isEmpty());
    QVERIFY(!metadata.metadata.has_value());
    QVERIFY(!metadata.commonMetadata.has_value());
    QVERIFY(!metadata.metadataError.isEmpty());
}

void TestMetadataReader::damagedTagsStillGiveTheAudio_data()
{
    QTest::addColumn<QString>("file");
    QTest::addRow("tag header larger than its frames") << fixture("broken-tags.mp3");
    QTest::addRow("file cut in its audio") << fixture("truncated.mp3");
}

void TestMetadataReader::fileCutInItsTagHasNoDuration()
{
    // Here only the duration must fail with a reason; the tag side is not checked.
    const AssetMetadata metadata = MetadataReader::read(fixture("cut-in-tag.mp3"));
    QVERIFY(!metadata.duration.has_value());
    QVERIFY(!metadata.durationError.isEmpty());
}

void TestMetadataReader::damagedTagsStillGiveTheAudio()
{
    QFETCH(QString, file);
    const AssetMetadata metadata = MetadataReader::read(file);
    QVERIFY2(metadata.duration.has_value(), qPrintable(metadata.durationError));
    // Only the presence of the list is required; its contents may be partial.
    QVERIFY(metadata.metadata.has_value());
}

// A 94-byte WAV whose tag chunk claims 1.5 GB: neither the tag reader nor the decoder allocates
// what it claims (several such files read at once during an import would exhaust the machine).
// Covers are read without the duration: the same items and the same failures, on both roads (TagLib,
// and FFmpeg for a format TagLib has no reader for).
void TestMetadataReader::tagsAloneReadAsWithTheDuration_data()
{
    QTest::addColumn<QString>("file");
    QTest::addRow("id3 with a picture") << fixture("tagged.mp3");
    QTest::addRow("mp4") << fixture("tagged.m4a");
    QTest::addRow("flac") << fixture("tagged.flac");
    QTest::addRow("ogg") << fixture("two-artists.ogg");
    QTest::addRow("ac3, through FFmpeg") << fixture("joined-stereo-mono.ac3");
    QTest::addRow("damaged tags") << fixture("broken-tags.mp3");
    // Failing rows are included, so readTags must fail with the same reason text as read.
    QTest::addRow("missing file") << fixture("does-not-exist.mp3");
    QTest::addRow("random bytes") << fixture("noise.flac");
}

void TestMetadataReader::tagsAloneReadAsWithTheDuration()
{
    QFETCH(QString, file);
    const AssetMetadata full = MetadataReader::read(file);
    const AssetMetadata tags = MetadataReader::readTags(file);
    QCOMPARE(itemLines(tags.metadata), itemLines(full.metadata));
    QCOMPARE(itemLines(tags.commonMetadata), itemLines(full.commonMetadata));
    // Checked apart from the lines because itemLines reads absent and empty lists alike.
    QCOMPARE(tags.metadata.has_value(), full.metadata.has_value());
    QCOMPARE(tags.metadataError, full.metadataError);
    // readTags never yields a duration, even for files whose duration read gives.
    QVERIFY(!tags.duration);
}

void TestMetadataReader::chunkSizesThatLieCostNoMemory()
{
    const QString file = fixture("lying-info.wav");
    // Taken before both reads, so the growth covers the metadata read and the decoder opening
    // together.
    const double before = peakMemoryMegabytes();
    const AssetMetadata metadata = MetadataReader::read(file);
    QString error;
    // The decoder stays alive until the end of the test, so whatever it allocated on opening is
    // still counted in the peak.
    const std::unique_ptr<AudioDecoder> decoder = AudioDecoder::openFile(file, &error);
    const double grown = peakMemoryMegabytes() - before;
    QVERIFY2(grown < 200, qPrintable(QStringLiteral("peak memory grew by %1 MB").arg(grown)));
    // Whatever the readers make of the rest, they answer: a length or a reason.
    QVERIFY(metadata.duration.has_value() || !metadata.durationError.isEmpty());
    // Either a decoder or an error text; a null decoder with no reason fails.
    QVERIFY(decoder || !error.isEmpty());
}

// Builds a main with a non-GUI application object; the moc file included after it provides what
// Q_OBJECT needs for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestMetadataReader)
#include "tst_metadatareader.moc"
