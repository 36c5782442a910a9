/*
 * Tests PlaylistListModel, the list of playlists and their covers, together with
 * PlaylistCoverStore, which makes cover pictures on a thread pool. The fixture builds a
 * PlaylistService on a temporary defaults store, a private QThreadPool given to the cover store,
 * and the model, which reads the fixture's songs through a lambda when it derives a cover. Cover
 * tests ask a row for its cover source, wait for the pool to go idle and for the model to take the
 * result, then read the picture back from the store and compare its middle pixel with the colour
 * the case expects.
 */
#include "support/TestHome.h"

#include "models/OnlineSong.h"
#include "models/Song.h"
#include "platform/DefaultsStore.h"
#include "services/library/PlaylistService.h"
#include "services/library/SongSource.h"
#include "platform/images/PlaylistCoverStore.h"
#include "viewmodels/playlists/PlaylistListModel.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace {

// Leaves the service's own song source empty; the model takes its songs from the fixture's list
// instead.
class NoSongs : public SongSource
{
public:
    QList<Song> songs() const override { return {}; }
};

// Encodes a 40 × 30 picture of one colour; covers are judged only by the colour of their middle
// pixel, so size and format matter only for how closely that colour survives.
QByteArray picture(QColor colour, const char *format = "PNG")
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// artwork is picture data carried by the song itself and artworkFile the address of a picture
// file; either may be left out.
Song song(const QString &id, std::optional<QByteArray> artwork = std::nullopt, std::optional<QUrl> artworkFile = std::nullopt)
{
    return Song(Song::storedSource(id, u"a"_s), id, u"歌"_s, u"歌手"_s, u"专辑"_s, u"a"_s, 100, 0, QDateTime::currentDateTimeUtc(), artworkFile,
                std::nullopt, std::nullopt, artwork);
}

struct Fixture
{
    // covers is given the fixture's own pool, so coverColour can tell that every decode has
    // finished by watching that pool alone; pool is declared before covers and the model last, so
    // each exists before it is used.
    Fixture()
        : defaults(home.openDefaults()),
          playlists(*defaults, noSongs),
          covers(&pool),
          model(playlists, [this] { return songs; }, covers)
    {
    }

    // The cover bytes, like the ids, go onto the copy and reach the store only through
    // updatePlaylist.
    Playlist local(const QString &name, const QStringList &ids, std::optional<QByteArray> cover = std::nullopt)
    {
        Playlist created = playlists.createPlaylist(name);
        created.setSongIds(ids);
        created.setCoverImageData(cover);
        playlists.updatePlaylist(created);
        return created;
    }

    // Returns -1 when no row has the name; index(-1) is then an invalid index.
    int rowOf(const QString &name) const
    {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row).data(PlaylistListModel::NameRole).toString() == name)
                return row;
        return -1;
    }

    // The colour of the row's cover once it has been made, or an invalid colour for none.
    QColor coverColour(const QString &name)
    {
        const int row = rowOf(name);
        model.index(row).data(PlaylistListModel::CoverSourceRole); // starts the work
        if (!QTest::qWaitFor([&] { return pool.activeThreadCount() == 0; }, 5000))
            return {};
        QCoreApplication::processEvents();
        const QUrl source = model.index(row).data(PlaylistListModel::CoverSourceRole).toUrl();
        if (source.isEmpty())
            return {};
        const QImage image = covers.image(source.path().mid(1));
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }

    TestHome home;
    std::unique_ptr<DefaultsStore> defaults;
    NoSongs noSongs;
    PlaylistService playlists;
    QThreadPool pool;
    PlaylistCoverStore covers;
    QList<Song> songs;
    PlaylistListModel model;
};

} // namespace

class TestPlaylistListModel : public QObject
{
    Q_OBJECT

private slots:
    void listsAndFilters();
    void derivedCovers_data();
    void derivedCovers();
    void coverIsMadeOffTheMainThreadAndAnnounced();
    void coverFitsItsSide_data();
    void coverFitsItsSide();
    void onlineCoverAddress();
};

void TestPlaylistListModel::listsAndFilters()
{
    // Two created playlists and the two favourites make four rows, with the favourites first and
    // protected and a user playlist not. The Online filter keeps the online favourites and the
    // online playlist; the Local filter keeps the local favourites and the local user playlist.
    Fixture fixture;
    QAbstractItemModelTester tester(&fixture.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fixture.local(u"我的歌"_s, {u"x"_s, u"y"_s});
    fixture.playlists.createPlaylist(u"在线的"_s, QString(), PlaylistType::online);

    QCOMPARE(fixture.model.count(), 4);
    const QModelIndex favourites = fixture.model.index(0);
    QCOMPARE(favourites.data(PlaylistListModel::IsProtectedRole).toBool(), true);
    QCOMPARE(fixture.model.index(1).data(PlaylistListModel::IsProtectedRole).toBool(), true);
    const QModelIndex mine = fixture.model.index(fixture.rowOf(u"我的歌"_s));
    QCOMPARE(mine.data(PlaylistListModel::IsProtectedRole).toBool(), false);
    // The count text comes from the number of ids, two here, though none of them is a known song.
    QCOMPARE(mine.data(PlaylistListModel::SongCountTextRole).toString(), u"2 首歌曲"_s);
    QCOMPARE(mine.data(PlaylistListModel::TypeTextRole).toString(), u"本地"_s);

    fixture.model.setFilter(PlaylistListModel::Filter::Online);
    QCOMPARE(fixture.model.count(), 2);
    QCOMPARE(fixture.model.index(0).data(PlaylistListModel::PlaylistIdRole).toString(),
             PlaylistService::favoritesOnlinePlaylistId);
    QCOMPARE(fixture.model.index(1).data(PlaylistListModel::NameRole).toString(), u"在线的"_s);
    fixture.model.setFilter(PlaylistListModel::Filter::Local);
    QCOMPARE(fixture.model.count(), 2);

    // A rename refreshes its row in place.
    QSignalSpy changed(&fixture.model, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&fixture.model, &QAbstractItemModel::rowsRemoved);
    // The favourites are renamed while the Local filter is on, and keep row 0.
    fixture.playlists.renamePlaylist(*fixture.playlists.favoritesPlaylist(), u"最爱"_s);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(removed.count(), 0);
    QCOMPARE(fixture.model.index(0).data(PlaylistListModel::NameRole).toString(), u"最爱"_s);
}

void TestPlaylistListModel::derivedCovers_data()
{
    // Each case gives the playlist's own cover bytes, its song ids and the expected colour,
    // invalid for no cover. The cases trace the order tried: the playlist's own cover; if those
    // bytes do not decode, the first song's own artwork; if that does not decode either, the
    // song's artwork file; for a music-folder song, the cover picture beside its file. Only the
    // first id is tried, so an unknown first id gives no cover even with a green song second.
    QTest::addColumn<std::optional<QByteArray>>("cover");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QColor>("expected");

    const QByteArray broken("not a picture");
    QTest::addRow("its own cover") << std::optional(picture(Qt::red)) << QStringList{u"green"_s} << QColor(Qt::red);
    QTest::addRow("own bytes that do not decode borrow the first song's")
        << std::optional(broken) << QStringList{u"green"_s} << QColor(Qt::green);
    QTest::addRow("undecodable song bytes fall through to its cover file")
        << std::optional<QByteArray>() << QStringList{u"brokenWithFile"_s} << QColor(Qt::blue);
    QTest::addRow("a music-folder song shows the cover beside its file")
        << std::optional<QByteArray>() << QStringList{u"musicFolder"_s} << QColor(Qt::yellow);
    QTest::addRow("only the first id is tried") << std::optional<QByteArray>()
                                                << QStringList{u"unknown"_s, u"green"_s} << QColor();
    QTest::addRow("a first song without artwork") << std::optional<QByteArray>() << QStringList{u"bare"_s}
                                                  << QColor();
    QTest::addRow("an empty playlist") << std::optional<QByteArray>() << QStringList{} << QColor();
}

void TestPlaylistListModel::derivedCovers()
{
    QFETCH(std::optional<QByteArray>, cover);
    QFETCH(QStringList, ids);
    QFETCH(QColor, expected);

    Fixture fixture;
    // A blue JPG used as the artwork file of "brokenWithFile", whose own artwork bytes do not
    // decode.
    const QString coverFile = fixture.home.filePath(u"cover.jpg"_s);
    QFile file(coverFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(picture(Qt::blue, "JPG"));
    file.close();
    // A song of the music folder carries no picture of its own: it shows the one of its file.
    QVERIFY(QDir(fixture.home.path()).mkpath(u"Music/专辑"_s));
    const QString album = fixture.home.filePath(u"Music/专辑"_s);
    QFile side(album + u"/cover.png"_s);
    QVERIFY(side.open(QIODevice::WriteOnly));
    side.write(picture(Qt::yellow));
    side.close();
    // This song has no artwork of its own and no artwork file, only the address of a file in the
    // album folder that holds cover.png.
    const Song fromMusicFolder(Song::Source::MusicFolder, u"musicFolder"_s, u"歌"_s, u"歌手"_s, u"专辑"_s, u"a"_s, 100,
                               0, QDateTime::currentDateTimeUtc(), std::nullopt,
                               QUrl::fromLocalFile(album + u"/01.flac"_s));
    fixture.songs = {song(u"green"_s, picture(Qt::green)), song(u"bare"_s),
                     song(u"brokenWithFile"_s, QByteArray("garbage"), QUrl::fromLocalFile(coverFile)), fromMusicFolder};
    fixture.local(u"歌单"_s, ids, cover);

    const QColor colour = fixture.coverColour(u"歌单"_s);
    QCOMPARE(colour.isValid(), expected.isValid());
    if (expected.isValid()) {
        // A tolerance of 8 per channel absorbs the shifts from JPG encoding and from scaling.
        QVERIFY2(std::abs(colour.red() - expected.red()) < 8 && std::abs(colour.green() - expected.green()) < 8
                     && std::abs(colour.blue() - expected.blue()) < 8,
                 qPrintable(colour.name()));
    }
}

// Very large, very thin and small pictures, plus a thin GIF; each must decode to a non-null image
// no wider and no taller than kPictureSide, however long or narrow the original.
void TestPlaylistListModel::coverFitsItsSide_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const auto encoded = [](QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    QTest::addRow("large") << encoded(QSize(800, 400));
    QTest::addRow("tall and thin") << encoded(QSize(2, 900));
    QTest::addRow("wide and thin") << encoded(QSize(900, 3));
    QTest::addRow("small") << encoded(QSize(40, 30));
    // Found by the pictures fuzz target: a GIF of 1 x 513 pixels.
    QTest::addRow("thin GIF") << QByteArray::fromBase64("R0lGODlhAQABAoAAAAAAAP///ywAAAAAAQABAAACAtQBADEAOw==");
}

void TestPlaylistListModel::coverFitsItsSide()
{
    QFETCH(QByteArray, bytes);
    const int side = PlaylistCoverStore::kPictureSide;
    // decode is called directly with only the picture bytes and the side limit; no pool or model
    // is involved.
    const QImage cover = PlaylistCoverStore::decode({bytes, std::nullopt, QString()}, side);
    QVERIFY(!cover.isNull());
    QVERIFY2(cover.width() <= side && cover.height() <= side,
             qPrintable(u"%1 x %2"_s.arg(cover.width()).arg(cover.height())));
}

void TestPlaylistListModel::coverIsMadeOffTheMainThreadAndAnnounced()
{
    Fixture fixture;
    fixture.songs = {song(u"green"_s, picture(Qt::green))};
    fixture.local(u"歌单"_s, {u"green"_s});
    const QModelIndex row = fixture.model.index(fixture.rowOf(u"歌单"_s));
    QSignalSpy changed(&fixture.model, &QAbstractItemModel::dataChanged);

    // The first answer comes before any decoding: nothing yet.
    QVERIFY(row.data(PlaylistListModel::CoverSourceRole).toUrl().isEmpty());
    QVERIFY(changed.wait());
    const QUrl first = row.data(PlaylistListModel::CoverSourceRole).toUrl();
    QCOMPARE(first.scheme(), u"image"_s);
    QCOMPARE(first.host(), QString::fromLatin1(PlaylistCoverStore::providerId));

    // Another first song makes another picture, under a new address.
    fixture.songs = {song(u"green"_s, picture(Qt::red))};
    // refreshCovers drops the current address at once, so the row reads empty again until the new
    // picture arrives; afterwards the old picture is gone from the store.
    fixture.model.refreshCovers();
    QVERIFY(row.data(PlaylistListModel::CoverSourceRole).toUrl().isEmpty());
    QVERIFY(changed.wait());
    const QUrl second = row.data(PlaylistListModel::CoverSourceRole).toUrl();
    QVERIFY(!second.isEmpty());
    QVERIFY(second != first);
    QVERIFY(fixture.covers.image(first.path().mid(1)).isNull());
}

// An online playlist's cover address is rewritten to one with scheme image and host remote, so the
// picture's original host does not appear in it; a picture address that does not parse gives no
// cover address at all.
void TestPlaylistListModel::onlineCoverAddress()
{
    Fixture fixture;
    Playlist online = fixture.playlists.createPlaylist(u"在线"_s, QString(), PlaylistType::online);
    OnlineSong withPicture(u"1"_s, u"晴天"_s, u"周杰伦"_s, QString(), MusicPlatform::qq);
    withPicture.setPicUrl(u"https://img.example.org/1.jpg"_s);
    fixture.playlists.addOnlineSong(withPicture, online);
    const int row = fixture.rowOf(u"在线"_s);
    const QUrl source = fixture.model.index(row).data(PlaylistListModel::OnlineCoverSourceRole).toUrl();
    QCOMPARE(source.scheme(), u"image"_s);
    QCOMPARE(source.host(), u"remote"_s);
    QVERIFY(!source.toString().contains(u"example"_s));

    Playlist broken = fixture.playlists.createPlaylist(u"坏地址"_s, QString(), PlaylistType::online);
    OnlineSong unparsable(u"2"_s, u"雨"_s, u"周杰伦"_s, QString(), MusicPlatform::qq);
    unparsable.setPicUrl(u"ht tp://bad address"_s);
    fixture.playlists.addOnlineSong(unparsable, broken);
    QVERIFY(fixture.model.index(fixture.rowOf(u"坏地址"_s)).data(PlaylistListModel::OnlineCoverSourceRole).toUrl().isEmpty());
}

QTEST_MAIN(TestPlaylistListModel)
#include "tst_playlistlistmodel.moc"
