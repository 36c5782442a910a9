/*
 * Tests TagExtractor::songFromMetadata, which turns an AssetMetadata (a duration, a common item
 * list, a full item list and error texts) into a Song. The helpers build items that carry either a
 * text or a byte value, and each call gives a source path and a file name. The tests pin how
 * title, artist and album are chosen over the two lists, how track texts parse, the fallbacks on
 * failed loads, and the artwork and lyrics side files written into the folder held by m_metadata.
 * Each expected log line is declared with ignoreMessage before the call that prints it.
 */
#include "services/import/ImportedFileNames.h"
#include "services/import/TagExtractor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// A text item: the value goes in the string slot and the bytes slot stays empty; the common key
// defaults to empty, as for items of the full list.
MetadataItem text(const char *identifier, const QString &value, const char *commonKey = "")
{
    return MetadataItem{QLatin1String(identifier), QLatin1String(commonKey), value, std::nullopt};
}

// The byte counterpart of text: the string slot stays empty and the value sits in the bytes slot.
MetadataItem bytes(const char *identifier, const QByteArray &value, const char *commonKey = "")
{
    return MetadataItem{QLatin1String(identifier), QLatin1String(commonKey), std::nullopt, value};
}

// Duration is set to 1.0 so that rows built here do not exercise the duration fallback.
AssetMetadata withItems(const QList<MetadataItem> &common, const QList<MetadataItem> &all)
{
    AssetMetadata asset;
    asset.duration = 1.0;
    asset.commonMetadata = common;
    asset.metadata = all;
    return asset;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a comparison with expected bytes fails
    // instead of crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Registers AssetMetadata so it can be a QTest data column.
Q_DECLARE_METATYPE(AssetMetadata)

class TestTagExtractor : public QObject
{
    Q_OBJECT

private slots:
    void fieldsFollowTheTwoPasses_data();
    void fieldsFollowTheTwoPasses();
    void trackTextsParse_data();
    void trackTextsParse();
    void failedLoadsGiveTheFallbacks();
    void nonFiniteDurationIsZero();
    void sideFilesAreNamedAfterTheSongId();
    void failedCoverWriteKeepsTheBytes();
    void lyricsLineShowsFiftyCharacters();

private:
    // One temporary folder for the whole test object; side files written by one test are still
    // there for later ones until the object is destroyed.
    QTemporaryDir m_metadata;
};

void TestTagExtractor::fieldsFollowTheTwoPasses_data()
{
    QTest::addColumn<AssetMetadata>("asset");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("album");

    // The fallback texts the extractor uses when no tag gives an artist or an album.
    const QString unknownArtist = QStringLiteral("未知艺术家");
    const QString unknownAlbum = QStringLiteral("未知专辑");
    // The title the extractor derives from the file name "03 - Night Drive.mp3" when no tag
    // supplies one, as these rows expect.
    const QString fileTitle = QStringLiteral("Night Drive");

    // A title from the common list is kept over the id3 title in the full list.
    QTest::addRow("common title beats id3 title")
        << withItems({text("id3/TIT2", "A", "title")}, {text("id3/TIT2", "B")}) << "A" << unknownArtist << unknownAlbum;
    // In the full list the first matching title is kept and later ones are passed over.
    QTest::addRow("first id3 title wins")
        << withItems({}, {text("id3/TIT2", "B"), text("id3/TIT2", "C")}) << "B" << unknownArtist << unknownAlbum;
    // In the common list each later title replaces the earlier, so the last one wins.
    QTest::addRow("last common title wins")
        << withItems({text("x/1", "A", "title"), text("x/2", "D", "title")}, {}) << "D" << unknownArtist << unknownAlbum;
    // A common title equal to the name-derived title counts as unset, so the itsk title from the
    // full list still applies.
    QTest::addRow("common title equal to file title stays open")
        << withItems({text("x/1", fileTitle, "title")}, {text("itsk/%A9nam", "E")}) << "E" << unknownArtist
        << unknownAlbum;
    // creator sets the artist when none is set, and the TPE1 frame of the full list then leaves it
    // alone.
    QTest::addRow("creator fills a missing artist")
        << withItems({text("x/c", "X", "creator")}, {text("id3/TPE1", "Y")}) << fileTitle << "X" << unknownAlbum;
    // artist outranks creator in either order: a later artist replaces a creator, while a creator
    // after an artist changes nothing.
    QTest::addRow("artist after creator replaces it")
        << withItems({text("x/c", "X", "creator"), text("x/a", "Z", "artist")}, {}) << fileTitle << "Z" << unknownAlbum;
    QTest::addRow("creator after artist is ignored")
        << withItems({text("x/a", "Z", "artist"), text("x/c", "X", "creator")}, {}) << fileTitle << "Z" << unknownAlbum;
    QTest::addRow("band frame fills the artist")
        << withItems({}, {text("id3/TPE2", "Band")}) << fileTitle << "Band" << unknownAlbum;
    // Empty values never count, so the first non-empty id3 title is used and the empty album
    // leaves the fallback.
    QTest::addRow("empty values are passed over")
        << withItems({text("x/t", "", "title")}, {text("id3/TIT2", ""), text("id3/TIT2", "F"), text("id3/TALB", "")})
        << "F" << unknownArtist << unknownAlbum;
    QTest::addRow("key tests ignore letter case")
        << withItems({}, {text("itsk/%A9NAM", "G"), text("ITSK/%A9ALB", "H")}) << "G" << unknownArtist << "H";
    QTest::addRow("item without identifier matches nothing")
        << withItems({}, {text("", "I")}) << fileTitle << unknownArtist << unknownAlbum;
    // A vorbis title is matched only through the common key, so in the full list alone it is
    // ignored.
    QTest::addRow("vorbis title reaches only the common pass")
        << withItems({}, {text("xiph/TITLE", "J")}) << fileTitle << unknownArtist << unknownAlbum;
}

void TestTagExtractor::fieldsFollowTheTwoPasses()
{
    QFETCH(AssetMetadata, asset);
    QFETCH(QString, title);
    QFETCH(QString, artist);
    QFETCH(QString, album);

    const TagExtractor extractor(m_metadata.path());
    const Song song = extractor.songFromMetadata(asset, QStringLiteral("/music/X_03 - Night Drive.mp3"),
                                                 QStringLiteral("03 - Night Drive.mp3"));
    QCOMPARE(song.title(), title);
    QCOMPARE(song.artist(), artist);
    QCOMPARE(song.album(), album);
    // The album id is "album_" plus the stable hash of the album text, fallback album included.
    QCOMPARE(song.albumId(), QStringLiteral("album_") + ImportedFileNames::stableHash(album));
    // The id hashes the last part of the source path, "X_03 - Night Drive.mp3", not the file name
    // passed beside it.
    QCOMPARE(song.id(), ImportedFileNames::stableHash(QStringLiteral("X_03 - Night Drive.mp3")));
}

void TestTagExtractor::trackTextsParse_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<qint64>("track");
    // Each text is read as the number before an optional slash: "7/12" gives 7 and "07" gives 7.
    QTest::addRow("of total") << QStringList{"7/12"} << qint64(7);
    QTest::addRow("leading zero") << QStringList{"07"} << qint64(7);
    QTest::addRow("trailing slash") << QStringList{"12/"} << qint64(12);
    // A minus sign is accepted, so the track number can be negative.
    QTest::addRow("negative") << QStringList{"-2/10"} << qint64(-2);
    // Text that is not wholly a number, or a number too large for qint64, gives 0.
    QTest::addRow("only a total") << QStringList{"/5"} << qint64(0);
    QTest::addRow("leading space") << QStringList{" 3"} << qint64(0);
    QTest::addRow("trailing letter") << QStringList{"3a"} << qint64(0);
    QTest::addRow("too large") << QStringList{"99999999999999999999"} << qint64(0);
    // Every readable item replaces the track number; an unreadable one leaves the earlier value.
    QTest::addRow("later item wins") << QStringList{"7/12", "9"} << qint64(9);
    QTest::addRow("unreadable later item keeps earlier") << QStringList{"7/12", "x"} << qint64(7);
}

void TestTagExtractor::trackTextsParse()
{
    QFETCH(QStringList, texts);
    QFETCH(qint64, track);
    QList<MetadataItem> items;
    for (const QString &value : texts)
        items.append(MetadataItem{QStringLiteral("itsk/trkn"), QString(), value, std::nullopt});
    const Song song = TagExtractor(m_metadata.path()).songFromMetadata(withItems({}, items), "/m/a.m4a", "a.m4a");
    QCOMPARE(song.trackNumber(), track);
}

void TestTagExtractor::failedLoadsGiveTheFallbacks()
{
    AssetMetadata asset;
    // Both loads fail; the metadata error is reported once for the common list and once for the
    // full list.
    asset.durationError = QStringLiteral("no media");
    asset.metadataError = QStringLiteral("no tags");
    QTest::ignoreMessage(QtInfoMsg, "Failed to get duration: no media");
    QTest::ignoreMessage(QtInfoMsg, "Failed to load common metadata: no tags");
    QTest::ignoreMessage(QtInfoMsg, "Failed to load metadata: no tags");
    QTest::ignoreMessage(QtInfoMsg, "Title: Lantern");
    QTest::ignoreMessage(QtInfoMsg, "Artwork: none");
    QTest::ignoreMessage(QtInfoMsg, "Lyrics: none");
    // The title falls back to the file name: the prefix up to the underscore, the track number and
    // the extension are dropped, leaving "Lantern".
    const Song song = TagExtractor(m_metadata.path())
                          .songFromMetadata(asset, "/m/Z_05 Lantern.mp3",
                                            "6B1D2E3F-0A4C-4D5E-8F90-1A2B3C4D5E6F_05 Lantern.mp3");
    QCOMPARE(song.title(), QStringLiteral("Lantern"));
    QCOMPARE(song.artist(), QStringLiteral("未知艺术家"));
    QCOMPARE(song.album(), QStringLiteral("未知专辑"));
    QCOMPARE(song.duration(), 0.0);
    QCOMPARE(song.trackNumber(), qint64(0));
    // No artwork URL, no artwork bytes and no lyrics when nothing was loaded.
    QVERIFY(!song.artworkURL() && !song.artworkData() && !song.embeddedLyrics());
    // The asset URL is still set, as a local file URL of the source path.
    QCOMPARE(song.assetURL(), std::optional<QUrl>(QUrl::fromLocalFile("/m/Z_05 Lantern.mp3")));
}

void TestTagExtractor::nonFiniteDurationIsZero()
{
    AssetMetadata asset = withItems({}, {});
    // Both NaN and infinity are reported as a duration of 0.
    asset.duration = std::numeric_limits<double>::quiet_NaN();
    QCOMPARE(TagExtractor(m_metadata.path()).songFromMetadata(asset, "/m/a.mp3", "a.mp3").duration(), 0.0);
    asset.duration = std::numeric_limits<double>::infinity();
    QCOMPARE(TagExtractor(m_metadata.path()).songFromMetadata(asset, "/m/a.mp3", "a.mp3").duration(), 0.0);
}

void TestTagExtractor::sideFilesAreNamedAfterTheSongId()
{
    // The explicit length keeps exactly these 12 bytes: the PNG signature followed by "rest".
    const QByteArray png("\x89PNG\r\n\x1a\nrest", 12);
    // An "artwork" key is tried for the artist first; its picture carries no text.
    const AssetMetadata asset = withItems({}, {bytes("ffmpeg/artwork", png), text("id3/USLT", "[00:01.00]歌词")});
    const Song song = TagExtractor(m_metadata.path()).songFromMetadata(asset, "/m/B_b.mp3", "b.mp3");
    // The cover file is named after the song id with "_artwork.jpg", whatever format its bytes are
    // in; the bytes are written unchanged.
    const QString coverPath = QDir(m_metadata.path()).filePath(song.id() + "_artwork.jpg");
    QCOMPARE(readFile(coverPath), png);
    QCOMPARE(song.artworkURL(), std::optional<QUrl>(QUrl::fromLocalFile(coverPath)));
    QCOMPARE(song.artist(), QStringLiteral("未知艺术家"));
    // Lyrics go to a side file named after the song id with "_lyrics.lrc", written as UTF-8, and
    // are also kept on the song.
    QCOMPARE(QString::fromUtf8(readFile(QDir(m_metadata.path()).filePath(song.id() + "_lyrics.lrc"))),
             QStringLiteral("[00:01.00]歌词"));
    QCOMPARE(song.embeddedLyrics(), std::optional<QString>(QStringLiteral("[00:01.00]歌词")));

    // Extracting again without a cover leaves the old cover file, unreferenced.
    const Song again = TagExtractor(m_metadata.path()).songFromMetadata(withItems({}, {}), "/m/B_b.mp3", "b.mp3");
    // The new song has no cover reference, yet the earlier file is not removed.
    QVERIFY(!again.artworkURL());
    QVERIFY(QFile::exists(coverPath));
}

void TestTagExtractor::failedCoverWriteKeepsTheBytes()
{
    // A subfolder that does not exist is not created, so both side-file writes fail.
    const QString missingFolder = m_metadata.filePath(QStringLiteral("missing"));
    const AssetMetadata asset = withItems({bytes("id3/APIC", "jpegbytes", "artwork")}, {text("id3/USLT", "lyrics")});
    // Regular expressions, because the failure reason after the colon comes from the file system.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^Failed to save artwork: "));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^Failed to save lyrics: "));
    const Song song = TagExtractor(missingFolder).songFromMetadata(asset, "/m/c.mp3", "c.mp3");
    // Without a written file there is no artwork URL, but the cover bytes and the lyrics still
    // stay on the song.
    QVERIFY(!song.artworkURL());
    QCOMPARE(song.artworkData(), std::optional<QByteArray>("jpegbytes"));
    QCOMPARE(song.embeddedLyrics(), std::optional<QString>("lyrics"));
}

void TestTagExtractor::lyricsLineShowsFiftyCharacters()
{
    // 60 characters, one an emoji made of two code units and one a letter with a combining mark.
    QString lyrics = QStringLiteral("🎵e\u0301");
    // size() counts UTF-16 units; padding to 63 units adds 59 x.
    while (lyrics.size() < 63)
        lyrics.append(QLatin1Char('x'));
    // The logged preview is the first 50 user-perceived characters: the emoji and the accented e
    // count as one each, followed by 48 x, which is 52 code units.
    const QString shown = QStringLiteral("🎵e\u0301") + QString(48, QLatin1Char('x'));
    QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("✓ Lyrics from ID3: ") + shown + "..."));
    // Lyrics shorter than the preview length still get "..." appended, and SYLT is reported as ID3
    // like USLT.
    QTest::ignoreMessage(QtInfoMsg, "✓ Lyrics from ID3: short...");
    TagExtractor(m_metadata.path()).songFromMetadata(withItems({}, {text("id3/USLT", lyrics)}), "/m/d.mp3", "d.mp3");
    TagExtractor(m_metadata.path()).songFromMetadata(withItems({}, {text("id3/SYLT", "short")}), "/m/e.mp3", "e.mp3");
}

// Runs with a core application and no window system.
QTEST_GUILESS_MAIN(TestTagExtractor)
#include "tst_tagextractor.moc"
