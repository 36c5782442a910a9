/*
 * Checks how Album and Artist are built from a MediaItemCollection, which holds a representative
 * track and a song count. The tests cover which tags give the names, how ids and years are
 * formatted, and how artwork is rendered or replaced by a ready image. Equality and hashing use
 * the id alone, so a QSet treats two differently named groups with one id as one. RecordingArtwork
 * reveals which size an album or artist asks for, and TimeZoneOverride makes the local year depend
 * on a chosen zone.
 */
#include "models/Album.h"
#include "models/Artist.h"

#include <QSet>
#include <QTest>

#include <cstdlib>
#include <ctime>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// Remembers the size it was asked for and renders an image of that size.
class RecordingArtwork : public MediaItemArtwork
{
public:
    // Records the requested size before rendering, so a test can tell whether any rendering
    // happened at all.
    std::optional<QImage> image(QSizeF size) const override
    {
        requested = size;
        QImage image(size.toSize(), QImage::Format_RGB32);
        image.fill(Qt::blue);
        return image;
    }
    // Mutable because image() is const; resetting it between checks makes a later render visible.
    mutable std::optional<QSizeF> requested;
};

MediaItemCollection collectionOf(MediaItem item, qint64 count)
{
    return MediaItemCollection{std::move(item), count};
}

// Sets the process's time zone for one test and puts the old one back.
class TimeZoneOverride
{
public:
    // Saves TZ and whether it was set at all, so that a variable that was unset is restored as
    // unset rather than as empty.
    explicit TimeZoneOverride(const QByteArray &zone)
        : m_previous(qgetenv("TZ"))
        , m_hadPrevious(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // tzset makes the C library reread TZ; without it, local-time conversions could keep using
        // the old zone.
        tzset();
    }
    ~TimeZoneOverride()
    {
        if (m_hadPrevious)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        // Called again after restoring, so later tests convert in the original zone.
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_hadPrevious;
};

} // namespace

class TestGroupings : public QObject
{
    Q_OBJECT

private slots:
    void groupWithoutRepresentativeTrackGetsFallbacks();
    void albumAndArtistNamesComeFromTheirOwnTags_data();
    void albumAndArtistNamesComeFromTheirOwnTags();
    void albumCarriesIdsCountsAndArtworkOfTheGroup();
    void releaseYearFollowsTheLocalTimeZone_data();
    void releaseYearFollowsTheLocalTimeZone();
    void equalityAndHashFollowTheIdAlone();
    void readyImageWinsOverRenderedArtwork();
    void shortConstructorsTakeDefaults();
};

void TestGroupings::groupWithoutRepresentativeTrackGetsFallbacks()
{
    // A collection with no representative track but a count of five.
    const MediaItemCollection empty{std::nullopt, 5};
    const Album album = Album::fromCollection(empty);
    QCOMPARE(album.id(), u"0"_s);
    // The fallback names are the Chinese for "unknown album" and "unknown artist"; the id falls
    // back to "0" and the year to 0.
    QCOMPARE(album.name(), u"未知专辑"_s);
    QCOMPARE(album.artist(), u"未知艺术家"_s);
    QCOMPARE(album.songCount(), 5);
    QCOMPARE(album.year(), 0);
    QVERIFY(!album.artwork() && !album.getArtworkImage());

    // The second argument becomes albumCount.
    const Artist artist = Artist::fromCollection(empty, 2);
    QCOMPARE(artist.id(), u"0"_s);
    QCOMPARE(artist.name(), u"未知艺术家"_s);
    QCOMPARE(artist.songCount(), 5);
    QCOMPARE(artist.albumCount(), 2);
}

void TestGroupings::albumAndArtistNamesComeFromTheirOwnTags_data()
{
    QTest::addColumn<std::optional<QString>>("albumArtist");
    QTest::addColumn<std::optional<QString>>("trackArtist");
    QTest::addColumn<QString>("albumsArtist");
    QTest::addColumn<QString>("artistName");

    const std::optional<QString> none;
    // Album::artist prefers the album-artist tag and falls back to the track artist, while
    // Artist::name reads only the track artist.
    QTest::addRow("album artist wins for the album")
        << std::optional(u"群星"_s) << std::optional(u"王菲"_s) << u"群星"_s << u"王菲"_s;
    QTest::addRow("track artist stands in") << none << std::optional(u"王菲"_s) << u"王菲"_s << u"王菲"_s;
    QTest::addRow("neither") << none << none << u"未知艺术家"_s << u"未知艺术家"_s;
    QTest::addRow("album artist only never names the artist")
        << std::optional(u"群星"_s) << none << u"群星"_s << u"未知艺术家"_s;
    // An album-artist tag that is present but empty is kept as empty and is not replaced by the
    // track artist.
    QTest::addRow("empty album artist stays empty") << std::optional(QString()) << std::optional(u"王菲"_s)
                                                    << QString() << u"王菲"_s;
}

void TestGroupings::albumAndArtistNamesComeFromTheirOwnTags()
{
    QFETCH(std::optional<QString>, albumArtist);
    QFETCH(std::optional<QString>, trackArtist);
    MediaItem item;
    item.albumArtist = albumArtist;
    item.artist = trackArtist;
    const auto collection = collectionOf(item, 1);

    QTEST(Album::fromCollection(collection).artist(), "albumsArtist");
    QTEST(Artist::fromCollection(collection, 1).name(), "artistName");
}

void TestGroupings::albumCarriesIdsCountsAndArtworkOfTheGroup()
{
    auto artwork = std::make_shared<RecordingArtwork>();
    MediaItem item;
    // Ids are printed as unsigned decimals: the largest quint64 becomes 18446744073709551615 and
    // 2^63 becomes 9223372036854775808, not a negative number.
    item.albumPersistentID = std::numeric_limits<quint64>::max();
    item.artistPersistentID = 1ULL << 63;
    // A null album title gives an empty name, not the fallback.
    item.albumTitle = QString();
    item.artwork = artwork;
    const auto collection = collectionOf(item, 12);

    const Album album = Album::fromCollection(collection);
    QCOMPARE(album.id(), u"18446744073709551615"_s);
    QCOMPARE(album.name(), QString());
    QCOMPARE(album.songCount(), 12);
    QCOMPARE(album.artwork(), artwork);
    // Building shares the artwork object but renders nothing yet.
    QVERIFY(!album.artworkImage());

    const Artist artist = Artist::fromCollection(collection, 3);
    QCOMPARE(artist.id(), u"9223372036854775808"_s);
    QCOMPARE(artist.artwork(), artwork);
    QVERIFY(!artist.artworkImage());
}

void TestGroupings::releaseYearFollowsTheLocalTimeZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<std::optional<QDateTime>>("released");
    QTest::addColumn<qint64>("year");

    // A late evening in UTC on the last day of the year is already the next morning in Shanghai
    // (UTC+8), so the same instant gives a year one higher there.
    const auto newYearsEveUtc = std::optional(QDateTime::fromString(u"2023-12-31T20:00:00Z"_s, Qt::ISODate));
    QTest::addRow("no release date") << QByteArray("UTC") << std::optional<QDateTime>() << qint64(0);
    QTest::addRow("evening in UTC") << QByteArray("UTC") << newYearsEveUtc << qint64(2023);
    QTest::addRow("already next year in Shanghai") << QByteArray("Asia/Shanghai") << newYearsEveUtc << qint64(2024);
}

void TestGroupings::releaseYearFollowsTheLocalTimeZone()
{
    QFETCH(QByteArray, zone);
    QFETCH(std::optional<QDateTime>, released);
    // Held for the whole test; its destructor restores TZ when the test returns.
    const TimeZoneOverride timeZone(zone);
    MediaItem item;
    item.releaseDate = released;
    QTEST(Album::fromCollection(collectionOf(item, 1)).year(), "year");
}

void TestGroupings::equalityAndHashFollowTheIdAlone()
{
    const Album album(u"7"_s, u"叶惠美"_s, u"周杰伦"_s, 11);
    // Same id but a different name, artist, count and year: the two are equal and hash alike.
    const Album renamed(u"7"_s, u"Ye Hui Mei"_s, u"Jay"_s, 10, 2003);
    QVERIFY(album == renamed);
    QCOMPARE(qHash(album), qHash(renamed));
    QCOMPARE((QSet<Album>{album, renamed}).size(), 1);
    QVERIFY(!(album == Album(u"8"_s, u"叶惠美"_s, u"周杰伦"_s, 11)));

    const Artist artist(u"7"_s, u"周杰伦"_s, 30, 3);
    const Artist renamedArtist(u"7"_s, u"Jay"_s, 1, 1);
    QVERIFY(artist == renamedArtist);
    QCOMPARE((QSet<Artist>{artist, renamedArtist}).size(), 1);
    QVERIFY(!(artist == Artist(u"8"_s, u"周杰伦"_s, 30, 3)));
}

void TestGroupings::readyImageWinsOverRenderedArtwork()
{
    auto artwork = std::make_shared<RecordingArtwork>();
    Album album(u"1"_s, u"n"_s, u"a"_s, 1, 0, artwork);
    Artist artist(u"1"_s, u"a"_s, 1, 1, artwork);

    // Without a size, an album renders at 180 × 180 and an artist at 120 × 120; a size that is
    // given is passed through unchanged.
    QCOMPARE(album.getArtworkImage()->size(), QSize(180, 180));
    QCOMPARE(artwork->requested, QSizeF(180, 180));
    QCOMPARE(artist.getArtworkImage()->size(), QSize(120, 120));
    QCOMPARE(album.getArtworkImage(QSizeF(64, 32))->size(), QSize(64, 32));

    QImage ready(10, 10, QImage::Format_RGB32);
    ready.fill(Qt::green);
    album.setArtworkImage(ready);
    artist.setArtworkImage(ready);
    // Cleared here so the check below proves the artwork was not asked again.
    artwork->requested.reset();
    // A set image is returned as it is, whatever size is asked for.
    QCOMPARE(album.getArtworkImage(QSizeF(300, 300)), ready);
    QCOMPARE(artist.getArtworkImage(QSizeF(300, 300)), ready);
    QVERIFY(!artwork->requested);

    // Only with both the ready image and the artwork cleared is there nothing to return.
    album.setArtworkImage(std::nullopt);
    album.setArtwork(nullptr);
    QVERIFY(!album.getArtworkImage());
}

void TestGroupings::shortConstructorsTakeDefaults()
{
    const Album album(u"1"_s, u"n"_s, u"a"_s, 4);
    QCOMPARE(album.year(), 0);
    QVERIFY(!album.artwork() && !album.artworkImage());
    const Artist artist(u"1"_s, u"a"_s, 4, 2);
    QVERIFY(!artist.artwork() && !artist.artworkImage());
}

QTEST_GUILESS_MAIN(TestGroupings)
#include "tst_groupings.moc"
