/*
 * Checks how a song's artwork becomes an image source and what the artwork image provider then
 * draws for it. initTestCase writes three pictures: a green JPEG in the application's LocalMusic
 * folder, a red PNG in a temporary folder, and a blue cover.png beside a silent WAV. A data-driven
 * test builds songs with cover bytes, cover addresses and track files in several combinations, and
 * maps each to a provider name or to an empty source. For sources our provider serves, rendered()
 * decodes the picture at a row's size and the test samples its centre colour. Other tests cover
 * the revision part of the source, album and artist covers, and keys the provider was never given.
 */
#include "support/SilentWav.h"
#include "support/TestHome.h"
#include "support/TestPictures.h"

#include "models/Album.h"
#include "models/Artist.h"
#include "models/Song.h"
#include "platform/AppPaths.h"
#include "platform/images/ArtworkImageProvider.h"
#include "viewmodels/common/SongArtworkSource.h"
#include "viewmodels/library/LibraryCovers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// One-colour 64×64 picture, larger than the 48×48 a row asks for, so rendering must scale it down.
QByteArray png(QColor colour)
{
    return TestPictures::png(QSize(64, 64), colour);
}

// Everything but the id, album id, cover address, track address and cover bytes is fixed. The last
// three go to the constructor in that order.
Song song(const QString &id, const QString &albumId, std::optional<QUrl> artworkURL = std::nullopt,
          std::optional<QUrl> assetURL = std::nullopt, std::optional<QByteArray> artworkData = std::nullopt)
{
    return Song(Song::storedSource(id, albumId), id, u"晴天"_s, u"周杰伦"_s, u"叶惠美"_s, albumId, 240, 0, QDateTime::currentDateTimeUtc(),
                std::move(artworkURL), std::move(assetURL), std::nullopt, std::move(artworkData));
}

// What the provider renders for an image source, at the size a row asks.
QImage rendered(const QUrl &source, QSize size = QSize(48, 48))
{
    ArtworkImageProvider provider;
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(source.path().mid(1), size));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    // A response that has not finished after 5 s gives a null image, the same result as a key the
    // provider refuses.
    if (!finished.wait(5000))
        return {};
    // The test takes ownership of the texture factory. A response without one renders as a null
    // image.
    std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
    return factory ? factory->image() : QImage();
}

} // namespace

class TestSongArtworkSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void eachSongShowsTheFirstPictureItHas_data();
    void eachSongShowsTheFirstPictureItHas();
    void aNewCoverRevisionIsANewSource();
    void albumCardsAndArtistRowsShowTheirArtwork();
    void onlyHandedOverCoversAreServed();

private:
    QTemporaryDir m_folder;
    TestHome m_home;
    QString m_coverFile;   // an import store's cover file: green
    QString m_outsideFile; // a picture in no folder of the application's
    QString m_musicFile;  // a music-folder track with a blue cover image beside it
};

void TestSongArtworkSource::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // Unlike m_folder, this folder's cover file is served: the imported-song row renders it, while
    // the row with the file in m_folder gets no source.
    const QDir covers(QDir(AppPaths::applicationSupportDirectory()).filePath(u"LocalMusic"_s));
    QVERIFY(covers.mkpath(u"."_s));
    m_coverFile = covers.filePath(u"song_artwork.jpg"_s);
    // Saved as JPEG, which is lossy, so later colour checks allow a tolerance.
    QVERIFY(QImage::fromData(png(Qt::green)).save(m_coverFile, "JPG"));
    m_outsideFile = m_folder.filePath(u"elsewhere.png"_s);
    QVERIFY(QImage::fromData(png(Qt::red)).save(m_outsideFile));
    // The track and its cover.png share one folder, which is where the music-folder row finds its
    // blue cover.
    QVERIFY(QDir(m_folder.path()).mkpath(u"专辑"_s));
    m_musicFile = m_folder.filePath(u"专辑/01 晴天.wav"_s);
    QFile music(m_musicFile);
    QVERIFY(music.open(QIODevice::WriteOnly));
    music.write(silentWav(1));
    music.close();
    QVERIFY(QImage::fromData(png(Qt::blue)).save(m_folder.filePath(u"专辑/cover.png"_s)));
}

void TestSongArtworkSource::eachSongShowsTheFirstPictureItHas_data()
{
    QTest::addColumn<Song>("song");
    QTest::addColumn<QString>("provider"); // the image provider of the source; empty: the placeholder
    QTest::addColumn<QColor>("colour");    // of the picture rendered, where the provider is ours

    const QUrl server(u"https://music.example.org/cover/1.jpg"_s);
    const QUrl coverFile = QUrl::fromLocalFile(m_coverFile);
    const QUrl musicFile = QUrl::fromLocalFile(m_musicFile);
    // Song 1 has a server address, a track and valid bytes. The red bytes are what renders.
    QTest::newRow("cover bytes win over every address")
        << song(u"1"_s, u"100"_s, server, musicFile, png(Qt::red)) << u"artwork"_s << QColor(Qt::red);
    // The bytes fail to decode, so the server address decides and the provider is "remote". An
    // invalid colour means that picture is not rendered.
    QTest::newRow("bytes that are no picture fall through to the address")
        << song(u"2"_s, u"100"_s, server, musicFile, QByteArray("not a picture")) << u"remote"_s << QColor();
    QTest::newRow("an imported song's cover file")
        << song(u"3"_s, u"album_x"_s, coverFile) << u"artwork"_s << QColor(Qt::green);
    // Even with a track beside a blue cover, a cover address outside the application's folders
    // leaves the song with no source at all.
    QTest::newRow("a cover address naming a file outside the application's folders")
        << song(u"8"_s, u"100"_s, QUrl::fromLocalFile(m_outsideFile), musicFile) << QString() << QColor();
    // This row and the WebDAV row differ from the music-folder row (song 6) only in id and album
    // id, which Song::storedSource turns into the song's source. Neither gets the folder's cover.
    QTest::newRow("an imported song without a cover")
        << song(u"4"_s, u"album_x"_s, std::nullopt, musicFile) << QString() << QColor();
    QTest::newRow("a WebDAV song without a cover")
        << song(u"webdav_5"_s, u"webdav_album"_s, std::nullopt, musicFile) << QString() << QColor();
    QTest::newRow("a music-folder song: the cover image in its folder")
        << song(u"6"_s, u"100"_s, std::nullopt, musicFile) << u"artwork"_s << QColor(Qt::blue);
    QTest::newRow("a song with nothing at all") << song(u"7"_s, u"100"_s) << QString() << QColor();
}

void TestSongArtworkSource::eachSongShowsTheFirstPictureItHas()
{
    QFETCH(Song, song);
    QFETCH(QString, provider);
    QFETCH(QColor, colour);

    const QUrl source = SongArtworkSource::of(song);
    if (provider.isEmpty()) {
        QVERIFY2(source.isEmpty(), qPrintable(source.toString()));
        return;
    }
    QCOMPARE(source.scheme(), u"image"_s);
    QCOMPARE(source.host(), provider);
    // The address of a cover never shows in the source.
    QVERIFY(!source.toString().contains(u"example.org"_s));
    QVERIFY(!source.toString().contains(m_folder.path()));
    // Sources of other providers, such as "remote", are only checked for their form, not rendered.
    if (!colour.isValid())
        return;
    const QImage image = rendered(source);
    QVERIFY(!image.isNull());
    // Decoded no larger than the row asked for.
    QVERIFY(image.width() <= 48 && image.height() <= 48);
    // Centre pixel, each channel within 24 of the expected colour, because JPEG and scaling shift
    // colours slightly.
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
    QVERIFY2(qAbs(middle.red() - colour.red()) < 24 && qAbs(middle.green() - colour.green()) < 24
                 && qAbs(middle.blue() - colour.blue()) < 24,
             qPrintable(middle.name()));
}

void TestSongArtworkSource::aNewCoverRevisionIsANewSource()
{
    // Same song and same revision must give an equal source, so rows do not reload the picture
    // without cause.
    Song imported = song(u"3"_s, u"album_x"_s, QUrl::fromLocalFile(m_coverFile));
    imported.setArtworkRevision(u"1"_s);
    const QUrl first = SongArtworkSource::of(imported);
    QCOMPARE(SongArtworkSource::of(imported), first);
    // A re-import with another cover: the rows must load it, not keep the picture they hold.
    imported.setArtworkRevision(u"2"_s);
    QVERIFY(SongArtworkSource::of(imported) != first);
}

void TestSongArtworkSource::albumCardsAndArtistRowsShowTheirArtwork()
{
    // 200×200, larger than the 80×80 asked for, so the card's image is decoded at a reduced size.
    QImage yellow(200, 200, QImage::Format_RGB32);
    yellow.fill(Qt::yellow);
    const QVariant withCover = QVariant::fromValue(Album(u"100"_s, u"叶惠美"_s, u"周杰伦"_s, 11, 2003, nullptr, yellow));
    const QImage image = rendered(LibraryCovers::ofAlbum(withCover), QSize(80, 80));
    QVERIFY(!image.isNull());
    QVERIFY(image.width() <= 80);
    QCOMPARE(image.pixelColor(40, 40), QColor(Qt::yellow));

    // An album built without an image gets no source.
    QVERIFY(LibraryCovers::ofAlbum(QVariant::fromValue(Album(u"101"_s, u"未知专辑"_s, u"未知艺术家"_s, 3))).isEmpty());
    // An artist of the same id is another record, with a picture of its own.
    QImage cyan(100, 100, QImage::Format_RGB32);
    cyan.fill(Qt::cyan);
    const QVariant artist = QVariant::fromValue(Artist(u"100"_s, u"周杰伦"_s, 12, 3, nullptr, cyan));
    // Album and artist both have id "100", yet their sources differ.
    QVERIFY(LibraryCovers::ofArtist(artist) != LibraryCovers::ofAlbum(withCover));
    // 24,24 is the centre of the default 48×48 render.
    QCOMPARE(rendered(LibraryCovers::ofArtist(artist)).pixelColor(24, 24), QColor(Qt::cyan));
    // A value of the other kind is no record to show.
    QVERIFY(LibraryCovers::ofAlbum(artist).isEmpty());
    QVERIFY(LibraryCovers::ofArtist(withCover).isEmpty());
}

void TestSongArtworkSource::onlyHandedOverCoversAreServed()
{
    // A source string naming a file, or a key nobody handed over, renders nothing.
    QVERIFY(rendered(QUrl(u"image://artwork/"_s + QString::fromUtf8(QUrl::toPercentEncoding(m_coverFile)))).isNull());
    QVERIFY(rendered(QUrl(u"image://artwork/0123456789abcdef"_s)).isNull());
}

QTEST_MAIN(TestSongArtworkSource)
#include "tst_songartworksource.moc"
