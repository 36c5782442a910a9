/*
 * Tests MediaLibraryService over a SystemMusicLibrary that scans a music folder in the background
 * into songs, albums and artists. The tests also cover MusicFileArtwork for covers and
 * PlaylistService resolving playlist ids from both imports and the folder. init points
 * LYRABOX_MUSIC_DIR at a temporary folder and fills it with fixture files: tagged tracks, a loose
 * untagged WAV beside a Cover.PNG, and one file in a hidden folder. cleanup undoes this in reverse
 * order. The tests check signal order, ids derived from paths, sort order, grouping, shared
 * strings, artwork sources, cache bounds, bytes read, denied folders, skipped files, look-ups and
 * searches.
 */
#include "platform/AppPaths.h"
#include "platform/DefaultsStore.h"
#include "platform/medialibrary/MusicFileArtwork.h"
#include "platform/medialibrary/MusicFolderItemReader.h"
#include "platform/medialibrary/SystemMusicLibrary.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/MediaLibraryService.h"
#include "services/library/PlaylistService.h"
#include "support/AudioFixtures.h"
#include "support/PermissionBitsApply.h"
#include "support/TaggedAudioFixtures.h"
#include "support/TestHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <QtConcurrent>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <QScopeGuard>
#include <QThreadPool>

#include <algorithm>
#include <iterator>
#include <type_traits>

using namespace Qt::Literals::StringLiterals;

namespace {

// Bytes this process has read through read() and its kind so far, by /proc/self/io.
qint64 bytesReadSoFar()
{
    // Linux only; on other systems the file is missing and the result is −1.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        // rchar counts bytes returned by read calls, page-cache hits included; the number follows
        // the six characters of "rchar:".
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// The titles are sorted, so comparisons do not depend on the order the service lists songs in.
QStringList songTitles(const QList<Song> &songs)
{
    QStringList titles;
    for (const Song &song : songs)
        titles.append(song.title());
    titles.sort();
    return titles;
}

} // namespace

class TestMediaLibraryService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadReadsTheMusicFolderInTheBackground();
    void persistentIdsComeFromThePath();
    void songsComeByTitleThenPath();
    void albumsAndArtistsGroupTheSongs();
    void songsOfOneAlbumShareItsId();
    void songsOfOneAlbumShareItsNames();
    void artworkComesFromTheFileOrItsFolder();
    void coversAreReadOffTheMainThreadAndKeptScaled();
    void coverReadLeavesTheAudioUnread();
    void unreadableFolderIsDenied();
    void scanTakesEverySpellingThatPlays();
    void scanSkipsWhatCannotBeReadAndCountsIt();
    void lookupsCompareIdsAndExactNames();
    void searches_data();
    void searches();
    void playlistsResolveIdsFromBothSources();

private:
    // A music folder of four tagged tones: two albums named "同名专辑" by two singers (the first
    // singer's with its tracks in reverse file order), and a compilation of the first singer's
    // whose album artist is "群星".
    std::unique_ptr<MediaLibraryService> serviceOverTaggedTones();
    std::unique_ptr<MediaLibraryService> loadedService();
    // The songs of the fixtures' album "测试专辑" once a second file of it is in the folder.
    QList<Song> songsOfOneAlbum();

    // A fresh home for each test, made in init and dropped in cleanup.
    std::unique_ptr<TestHome> m_home;
    // The temporary folder that LYRABOX_MUSIC_DIR points at.
    std::unique_ptr<QTemporaryDir> m_music;
    // The library over that folder, built only after the fixtures are placed.
    std::unique_ptr<SystemMusicLibrary> m_library;
};

void TestMediaLibraryService::init()
{
    m_home = std::make_unique<TestHome>();
    m_music = std::make_unique<QTemporaryDir>();
    // Set before AppPaths::musicDirectory is read, so the fixtures land in the temporary folder.
    qputenv("LYRABOX_MUSIC_DIR", m_music->path().toUtf8());
    const QString music = AppPaths::musicDirectory();
    TaggedAudioFixtures::place("tagged.mp3", music, "night.mp3");
    TaggedAudioFixtures::place("tagged.flac", music + "/古典/四季", "spring.flac");
    TaggedAudioFixtures::place("tagged.m4a", music + "/海岸", "sea.m4a");
    TaggedAudioFixtures::place("plain.wav", music + "/loose", "Loose Tone.wav");
    // A file in a dot folder; loading lists only four songs, so this file is left out.
    TaggedAudioFixtures::place("plain.wav", music + "/.hidden", "hidden.wav");
    QImage cover(8, 8, QImage::Format_RGB32);
    cover.fill(Qt::green);
    // The cover's name and extension are in capitals; the artwork test expects it to serve the
    // loose tone.
    cover.save(music + "/loose/Cover.PNG", "PNG");
    m_library = std::make_unique<SystemMusicLibrary>(AppPaths::musicDirectory());
}

void TestMediaLibraryService::cleanup()
{
    // The library is released before the folder it scans is removed and the variable unset.
    m_library.reset();
    qunsetenv("LYRABOX_MUSIC_DIR");
    m_music.reset();
    m_home.reset();
}

std::unique_ptr<MediaLibraryService> TestMediaLibraryService::loadedService()
{
    auto service = std::make_unique<MediaLibraryService>(*m_library);
    // Blocks until the background scan's future finishes, so the lists are full on return.
    awaitFuture(service->loadLibrary());
    return service;
}

void TestMediaLibraryService::loadReadsTheMusicFolderInTheBackground()
{
    MediaLibraryService service(*m_library);
    // An existing folder counts as authorized without asking.
    QCOMPARE(service.authorizationStatus(), SystemMusicLibrary::AuthorizationStatus::authorized);
    QStringList order;
    connect(&service, &MediaLibraryService::songsChanged, this, [&] { order.append("songs"); });
    connect(&service, &MediaLibraryService::albumsChanged, this, [&] { order.append("albums"); });
    connect(&service, &MediaLibraryService::artistsChanged, this, [&] { order.append("artists"); });
    connect(&service, &MediaLibraryService::isLoadingChanged, this,
            [&] { order.append(service.isLoading() ? "loading" : "loaded"); });

    // loadLibrary returns at once; isLoading is true and the songs are empty until the future
    // finishes.
    const QFuture<void> load = service.loadLibrary();
    // The call returns before the folder is read.
    QVERIFY(service.isLoading());
    QVERIFY(service.songs().isEmpty());
    awaitFuture(load);
    // loading comes first, then songs, albums and artists in that order, and loaded last.
    QCOMPARE(order, (QStringList{"loading", "songs", "albums", "artists", "loaded"}));
    QCOMPARE(songTitles(service.songs()),
             (QStringList{QStringLiteral("Loose Tone"), QStringLiteral("夜航 Night Drive"),
                          QStringLiteral("春日 Spring"), QStringLiteral("海风 Sea Breeze")}));
    // None are imported; each points at an existing local file and lasts about one second, within
    // 0.2 s.
    for (const Song &song : service.songs()) {
        QVERIFY(!song.isImported());
        QVERIFY(song.assetURL() && QFile::exists(song.assetURL()->toLocalFile()));
        QVERIFY(qAbs(song.duration() - 1.0) < 0.2);
    }
}

void TestMediaLibraryService::persistentIdsComeFromThePath()
{
    auto service = loadedService();
    for (const Song &song : service->songs()) {
        // The id is the first 8 bytes of the SHA-256 of the UTF-8 local path, read as a big-endian
        // unsigned integer and written in decimal.
        const QByteArray digest = QCryptographicHash::hash(song.assetURL()->toLocalFile().toUtf8(),
                                                           QCryptographicHash::Sha256);
        QCOMPARE(song.id(), QString::number(qFromBigEndian<quint64>(digest.constData())));
    }
    // A second scan gives the same ids.
    auto again = loadedService();
    // Ids depend only on paths, so a second scan gives equal songs.
    QCOMPARE(again->songs(), service->songs());
}

// Untagged files are named after themselves: equal titles in two folders, mixed case, and a
// Chinese title, which the Chinese collation puts before Latin ones. The folder listing order (by
// path) would give "Beta" first.
void TestMediaLibraryService::songsComeByTitleThenPath()
{
    // Removes the init fixtures, so only the five files below are scanned.
    QDir(m_music->path()).removeRecursively();
    const QString music = AppPaths::musicDirectory();
    for (const char *name : {"b/Zeta.wav", "Beta.wav", "a/Zeta.wav", "alpha.wav", "稻香.wav"}) {
        const QFileInfo file(music + "/" + QString::fromUtf8(name));
        TaggedAudioFixtures::place("plain.wav", file.path(), file.fileName());
    }
    auto service = loadedService();
    QStringList order;
    for (const Song &song : service->songs())
        order.append(QDir(music).relativeFilePath(song.assetURL()->toLocalFile()));
    // The Chinese title comes first, letter case is ignored (alpha before Beta), and equal titles
    // fall back to path order (a/ before b/).
    QCOMPARE(order, (QStringList{"稻香.wav", "alpha.wav", "Beta.wav", "a/Zeta.wav", "b/Zeta.wav"}));
}

void TestMediaLibraryService::albumsAndArtistsGroupTheSongs()
{
    const QString music = AppPaths::musicDirectory();
    // A second copy of the tagged MP3 adds a second song to its album, and an untagged MP3 joins
    // the loose tone.
    TaggedAudioFixtures::place("tagged.mp3", music + "/more", "second copy.mp3");
    TaggedAudioFixtures::place("untagged.mp3", music + "/more", "untagged.mp3");
    auto service = loadedService();
    // Four fixture songs plus the two added here; the copy shares an album, so there are four
    // albums.
    QCOMPARE(service->songs().size(), 6);
    QCOMPARE(service->albums().size(), 4);
    const auto album = std::find_if(service->albums().begin(), service->albums().end(),
                                    [](const Album &a) { return a.name() == QStringLiteral("测试专辑"); });
    QVERIFY(album != service->albums().end());
    QCOMPARE(album->songCount(), qint64(2));
    QCOMPARE(album->artist(), QStringLiteral("测试歌手"));

    const auto singer = std::find_if(service->artists().begin(), service->artists().end(),
                                     [](const Artist &a) { return a.name() == QStringLiteral("测试歌手"); });
    QVERIFY(singer != service->artists().end());
    QCOMPARE(singer->songCount(), qint64(2));
    // Both songs of the singer fall in one album.
    QCOMPARE(singer->albumCount(), qint64(1));
    // Tracks without artist and album tags form one artist group under the fallback name, and
    // one album group.
    const auto unknown = std::find_if(service->artists().begin(), service->artists().end(),
                                      [](const Artist &a) { return a.name() == QStringLiteral("未知艺术家"); });
    QVERIFY(unknown != service->artists().end());
    // The untagged MP3 and the loose tone share the fallback artist and one album.
    QCOMPARE(unknown->songCount(), qint64(2));
    QCOMPARE(unknown->albumCount(), qint64(1));
}

// A folder of 20,000 tracks lists each album's id once, not once per track.
QList<Song> TestMediaLibraryService::songsOfOneAlbum()
{
    // A second copy of the tagged MP3 puts two files in the album.
    TaggedAudioFixtures::place("tagged.mp3", AppPaths::musicDirectory() + "/more", "second copy.mp3");
    auto service = loadedService();
    QList<Song> songs;
    for (const Song &song : service->songs()) {
        if (song.album() == QStringLiteral("测试专辑"))
            songs.append(song);
    }
    return songs;
}

void TestMediaLibraryService::songsOfOneAlbumShareItsId()
{
    const QList<Song> songs = songsOfOneAlbum();
    QCOMPARE(songs.size(), 2);
    QCOMPARE(songs[0].albumId(), songs[1].albumId());
    // The same data pointer shows that both songs hold one shared copy of the album id, not two
    // equal ones.
    QCOMPARE(songs[0].albumId().constData(), songs[1].albumId().constData());
}

// Each file's tags are read on their own: the songs of one album still hold one copy of its name
// and artist, as when they come from the kept index.
void TestMediaLibraryService::songsOfOneAlbumShareItsNames()
{
    const QList<Song> songs = songsOfOneAlbum();
    QCOMPARE(songs.size(), 2);
    // The album name and the artist are one shared buffer too, though each file's tags were read
    // on their own.
    QCOMPARE(songs[0].album().constData(), songs[1].album().constData());
    QCOMPARE(songs[0].artist(), songs[1].artist());
    QCOMPARE(songs[0].artist().constData(), songs[1].artist().constData());
}

void TestMediaLibraryService::artworkComesFromTheFileOrItsFolder()
{
    auto service = loadedService();
    for (const Album &album : service->albums()) {
        // Each album's artwork is asked for at 4×4.
        const std::optional<QImage> image = album.getArtworkImage(QSizeF(4, 4));
        if (album.name() == QStringLiteral("测试专辑") || album.name() == QStringLiteral("四季")
            || album.name() == QStringLiteral("海岸")) {
            QVERIFY2(image && !image->isNull(), qPrintable(album.name()));
        } else {
            // The loose tone has no tag picture: the Cover.PNG beside it serves.
            QVERIFY(image);
            // The loose tone's album takes the green Cover.PNG beside it.
            QCOMPARE(image->pixelColor(0, 0), QColor(Qt::green));
        }
    }
}

// Album covers of 1400 px are kept at the size asked for, in a cache with a bound, and the list
// asks for them on the pool.
void TestMediaLibraryService::coversAreReadOffTheMainThreadAndKeptScaled()
{
    QImage big(1400, 1400, QImage::Format_RGB32);
    big.fill(Qt::darkCyan);
    QTemporaryDir albums;
    QStringList tracks;
    // Forty folders, each with one WAV track and a 1400 px JPEG cover beside it.
    for (int i = 0; i < 40; ++i) {
        const QString folder = albums.filePath(QStringLiteral("专辑 %1").arg(i));
        tracks.append(TaggedAudioFixtures::place("plain.wav", folder, "track.wav"));
        QVERIFY(big.save(folder + "/cover.jpg", "JPEG"));
    }
    const qint64 before = MusicFileArtwork::cachedBytes();
    // blockingMapped reads the covers concurrently on the global pool, so the cache is used from
    // several threads at once.
    const QList<std::optional<QImage>> images = QtConcurrent::blockingMapped(tracks, [](const QString &track) {
        return MusicFileArtwork(track).image(QSizeF(180, 180));
    });
    for (const std::optional<QImage> &image : images) {
        QVERIFY(image);
        // Each image comes back scaled to the 180×180 asked for.
        QCOMPARE(image->size(), QSize(180, 180));
    }
    const qint64 kept = MusicFileArtwork::cachedBytes() - before;
    // 40 × 180 × 180 × 4 = 5184000 bytes, room for only the scaled 32-bit images; a single 1400²
    // original takes 7840000 bytes.
    QVERIFY2(kept <= 40 * 180 * 180 * 4, qPrintable(QString::number(kept)));
    // The whole cache stays within its limit.
    QVERIFY(MusicFileArtwork::cachedBytes() <= MusicFileArtwork::cacheLimitBytes());
}

// A row shows the cover in its file's tags: that takes the tags, not a pass over the audio, which
// is what measuring a VBR MP3 without a length header costs.
void TestMediaLibraryService::coverReadLeavesTheAudioUnread()
{
    const QString picture = m_home->path() + "/cover-source.png";
    QImage cover(64, 64, QImage::Format_RGB32);
    cover.fill(Qt::red);
    QVERIFY(cover.save(picture, "PNG"));
    const QString song = AppPaths::musicDirectory() + "/long.mp3";
    // ffmpeg (it must be on the path) makes a 60 s noise MP3 with the PNG attached as its picture.
    // -write_xing 0 leaves out the header that holds the length, and the tags are ID3v2.3.
    QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"),
                               {"-v", "error", "-y", "-f", "lavfi", "-i", "anoisesrc=duration=60:amplitude=0.3", "-i", picture,
                                "-map", "0:a", "-map", "1:v", "-c:a", "libmp3lame", "-q:a", "4", "-c:v", "copy",
                                "-disposition:v", "attached_pic", "-write_xing", "0", "-id3v2_version", "3", song}),
             0);
    const qint64 size = QFileInfo(song).size();
    // More than 200000 bytes of audio, so reading it through would show in the count below.
    QVERIFY(size > 200'000);

    const qint64 before = bytesReadSoFar();
    QVERIFY(before >= 0);
    const std::optional<QImage> image = MusicFileArtwork(song).image(QSizeF(4, 4));
    const qint64 read = bytesReadSoFar() - before;
    QVERIFY(image);
    QCOMPARE(image->pixelColor(0, 0), QColor(Qt::red));
    // Fewer bytes read than a quarter of the file shows that only the tags were read, not the
    // audio frames.
    QVERIFY2(read < size / 4, qPrintable(QStringLiteral("%1 of %2 bytes read").arg(read).arg(size)));
}

void TestMediaLibraryService::unreadableFolderIsDenied()
{
    // A folder that does not exist counts as denied when the service is made.
    SystemMusicLibrary missing(m_music->filePath("does not exist"));
    MediaLibraryService service(missing);
    QCOMPARE(service.authorizationStatus(), SystemMusicLibrary::AuthorizationStatus::denied);
    QSignalSpy loading(&service, &MediaLibraryService::isLoadingChanged);
    QSignalSpy status(&service, &MediaLibraryService::authorizationStatusChanged);
    awaitFuture(service.loadLibrary());
    QCOMPARE(status.count(), 1);
    // The load emits one authorizationStatusChanged and no isLoadingChanged: no scan was started.
    QCOMPARE(loading.count(), 0);
    QVERIFY(service.songs().isEmpty());
    const QFuture<bool> asked = service.requestAuthorization();
    awaitFuture(asked);
    // Asking again gives false.
    QVERIFY(!asked.result());
}

// Sound themes ship .oga and .aif files; the decoder plays them, so the music folder lists them.
void TestMediaLibraryService::scanTakesEverySpellingThatPlays()
{
    QTemporaryDir sounds;
    TaggedAudioFixtures::place("sound-theme.oga", sounds.path(), "bell.oga");
    // The AIF file sits in a subfolder with its extension in capitals; it is still listed.
    TaggedAudioFixtures::place("sound-theme.aif", sounds.path() + "/drops", "drip.AIF");
    SystemMusicLibrary library(sounds.path());
    MediaLibraryService service(library);
    awaitFuture(service.loadLibrary());
    QCOMPARE(songTitles(service.songs()), (QStringList{"bell", "drip"}));
    // Both decode to about one second, so their durations come from the files.
    for (const Song &song : service.songs())
        QVERIFY2(qAbs(song.duration() - 1.0) < 0.2, qPrintable(song.title()));
}

// A file that is no audio, a file and a folder that may not be read: none is listed (a listed one
// would show 0:00 and not play), and the summary line counts what was left out.
void TestMediaLibraryService::scanSkipsWhatCannotBeReadAndCountsIt()
{
    QTemporaryDir music;
    TaggedAudioFixtures::place("plain.wav", music.path(), "Good Tone.wav");
    const QString garbage = music.filePath("garbage.mp3");
    {
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 2900 bytes of text under an .mp3 name.
        file.write(QByteArray("a text file named like audio\n").repeated(100));
    }
    const QString lockedFile = TaggedAudioFixtures::place("plain.wav", music.path(), "Locked Tone.wav");
    const QString lockedFolder = music.filePath("locked");
    TaggedAudioFixtures::place("plain.wav", lockedFolder, "Inside Tone.wav");
    // An empty permission set removes every bit, the owner's read bit included.
    QVERIFY(QFile::setPermissions(lockedFile, {}));
    QVERIFY(QFile::setPermissions(lockedFolder, {}));
    // Restores the bits even on a failure or QSKIP, so that QTemporaryDir can delete the files.
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(lockedFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(lockedFile, QFile::ReadOwner | QFile::WriteOwner);
    });

    std::optional<QStringList> titles;
    {
        PermissionBitsApply permissions;
        // Where permission bits do not bind this process, the locked entries would still be read,
        // so the test is skipped.
        if (!permissions.active())
            QSKIP("file permission bits cannot be made to apply to this process");
        // The pool's threads start now and so read as this thread does.
        QThreadPool pool;
        // The library scans on this pool rather than the global one.
        SystemMusicLibrary library(music.path(), {.pool = &pool});
        MediaLibraryService service(library);
        // The summary line must report one song, two unreadable files (the text file and the
        // locked file) and one unreadable folder.
        QTest::ignoreMessage(QtInfoMsg, "🎵 音乐文件夹: 扫描完成，共 1 首歌曲，跳过 2 个无法读取的文件、1 个无法读取的文件夹");
        awaitFuture(service.loadLibrary());
        // The titles are taken before the service, library and pool go out of scope.
        titles = songTitles(service.songs());
    }
    QCOMPARE(*titles, QStringList{"Good Tone"});
}

std::unique_ptr<MediaLibraryService> TestMediaLibraryService::serviceOverTaggedTones()
{
    // Empties the music folder and makes it again, so only the four tones below are in it.
    QDir(m_music->path()).removeRecursively();
    QDir().mkpath(m_music->path());
    AudioFixtures fixtures;
    struct Tags
    {
        const char *file, *title, *artist, *album, *albumArtist;
        int track;
    };
    // a.flac is track 2 and b.flac is track 1, in reverse file order. c.flac repeats the album
    // name under another singer, and only d.flac has an album artist.
    for (const Tags &tags : {Tags{"a.flac", "第二首", "歌手甲", "同名专辑", nullptr, 2},
                             Tags{"b.flac", "第一首", "歌手甲", "同名专辑", nullptr, 1},
                             Tags{"c.flac", "Other Song", "歌手乙", "同名专辑", nullptr, 1},
                             Tags{"d.flac", "Mixed Tape", "歌手甲", "合辑", "群星", 1}}) {
        QStringList metadata{u"-metadata"_s, u"title="_s + QString::fromUtf8(tags.title),
                             u"-metadata"_s, u"artist="_s + QString::fromUtf8(tags.artist),
                             u"-metadata"_s, u"album="_s + QString::fromUtf8(tags.album),
                             u"-metadata"_s, u"track="_s + QString::number(tags.track)};
        if (tags.albumArtist)
            metadata << u"-metadata"_s << u"album_artist="_s + QString::fromUtf8(tags.albumArtist);
        // A 0.2 s 440 Hz tone at 44100 Hz, written with the given tags.
        const QString made = fixtures.tone(QString::fromUtf8(tags.file), 440, 0.2, 44100, metadata);
        // qFatal stops the run, since a helper returning a service cannot use QVERIFY.
        if (made.isEmpty() || !QFile::copy(made, m_music->filePath(QString::fromUtf8(tags.file))))
            qFatal("no tagged tone %s", tags.file);
    }
    auto service = loadedService();
    // Four songs confirm that every tone was scanned before any look-up is tested.
    if (service->songs().size() != 4)
        qFatal("the music folder holds %d songs", int(service->songs().size()));
    return service;
}

// The look-ups of the music folder's own lists: an album's songs by its id (not its title) in
// track order, an artist's songs and albums by exact name, the album artist standing for the album.
void TestMediaLibraryService::lookupsCompareIdsAndExactNames()
{
    auto service = serviceOverTaggedTones();
    // Finds an album by both name and artist, since two albums share the name; qFatal ends the run
    // if none matches.
    const auto albumOf = [&](const QString &name, const QString &artist) {
        for (const Album &album : service->albums()) {
            if (album.name() == name && album.artist() == artist)
                return album;
        }
        qFatal("no album %s by %s", qPrintable(name), qPrintable(artist));
    };
    const auto artistNamed = [&](const QString &name) {
        for (const Artist &artist : service->artists()) {
            if (artist.name() == name)
                return artist;
        }
        qFatal("no artist %s", qPrintable(name));
    };
    const auto titles = [](const QList<Song> &songs) {
        QStringList result;
        for (const Song &song : songs)
            result.append(song.title());
        return result;
    };

    // The songs come in track order, track 1 first, though its file comes second.
    QCOMPARE(titles(service->getSongsForAlbum(albumOf(u"同名专辑"_s, u"歌手甲"_s))),
             (QStringList{u"第一首"_s, u"第二首"_s}));
    QCOMPARE(titles(service->getSongsForAlbum(albumOf(u"同名专辑"_s, u"歌手乙"_s))), QStringList{u"Other Song"_s});
    // An album with the same name and artist but an unknown id finds nothing, so the match is by
    // id.
    QCOMPARE(service->getSongsForAlbum(Album(u"elsewhere"_s, u"同名专辑"_s, u"歌手甲"_s, 2)), QList<Song>{});

    const Artist first = artistNamed(u"歌手甲"_s);
    QList<Song> expected;
    // The singer's three songs, the compilation track included, in the service's own order.
    std::copy_if(service->songs().cbegin(), service->songs().cend(), std::back_inserter(expected),
                 [](const Song &song) { return song.artist() == u"歌手甲"_s; });
    QCOMPARE(expected.size(), 3);
    QCOMPARE(service->getSongsForArtist(first), expected);
    // The compilation's album artist is not the singer: it is not among the singer's albums.
    const QList<Album> albums = service->getAlbumsForArtist(first);
    QCOMPARE(albums.size(), 1);
    QCOMPARE(albums.constFirst().id(), albumOf(u"同名专辑"_s, u"歌手甲"_s).id());
    // An artist name that matches no song exactly gives no songs.
    QCOMPARE(service->getSongsForArtist(Artist(u"x"_s, u"歌手"_s, 0, 0)), QList<Song>{});
}

void TestMediaLibraryService::searches_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("songs");
    QTest::addColumn<QStringList>("albums");
    QTest::addColumn<QStringList>("artists");

    const QStringList everySong{u"Mixed Tape"_s, u"Other Song"_s, u"第一首"_s, u"第二首"_s};
    // An empty query gives every entry; the album name appears twice because two albums share it.
    QTest::addRow("empty query gives everything")
        << QString() << everySong << QStringList{u"合辑"_s, u"同名专辑"_s, u"同名专辑"_s}
        << QStringList{u"歌手乙"_s, u"歌手甲"_s};
    QTest::addRow("capitals find small letters") << u"MIXED"_s << QStringList{u"Mixed Tape"_s} << QStringList{}
                                                 << QStringList{};
    QTest::addRow("small letters find capitals") << u"other"_s << QStringList{u"Other Song"_s} << QStringList{}
                                                 << QStringList{};
    QTest::addRow("an album's name finds its songs")
        << u"合辑"_s << QStringList{u"Mixed Tape"_s} << QStringList{u"合辑"_s} << QStringList{};
    // 群星 is only the compilation's album artist, so it finds the album but not the song.
    QTest::addRow("the album artist finds the album, not the song")
        << u"群星"_s << QStringList{} << QStringList{u"合辑"_s} << QStringList{};
    // The artist's name finds the artist, that artist's song, and that artist's album.
    QTest::addRow("an artist's name") << u"歌手乙"_s << QStringList{u"Other Song"_s} << QStringList{u"同名专辑"_s}
                                      << QStringList{u"歌手乙"_s};
    // The query is not trimmed: two spaces match nothing.
    QTest::addRow("spaces are searched as typed") << u"  "_s << QStringList{} << QStringList{} << QStringList{};
    // The leading space is kept and matches the space inside Mixed Tape.
    QTest::addRow("a leading space is kept") << u" Tape"_s << QStringList{u"Mixed Tape"_s} << QStringList{}
                                             << QStringList{};
}

// Each search keeps the entries whose texts contain the query, letter case aside; the results are
// compared as sorted names, their order being the lists' own.
void TestMediaLibraryService::searches()
{
    QFETCH(QString, query);
    QFETCH(QStringList, songs);
    QFETCH(QStringList, albums);
    QFETCH(QStringList, artists);
    auto service = serviceOverTaggedTones();
    const auto sortedNames = [](const auto &list) {
        QStringList result;
        for (const auto &entry : list) {
            // if constexpr takes the title for songs and the name for albums and artists.
            if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, Song>)
                result.append(entry.title());
            else
                result.append(entry.name());
        }
        result.sort();
        return result;
    };
    QCOMPARE(sortedNames(service->searchSongs(query)), songs);
    QCOMPARE(sortedNames(service->searchAlbums(query)), albums);
    QCOMPARE(sortedNames(service->searchArtists(query)), artists);
    // An empty query gives the songs in the same order as songs().
    if (query.isEmpty())
        QCOMPARE(service->searchSongs(query), service->songs());
}

void TestMediaLibraryService::playlistsResolveIdsFromBothSources()
{
    auto library = loadedService();
    LocalMusicImportService imports(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory());
    QTemporaryDir picked;
    // A copy of the tagged M4A is imported from a folder outside the music folder.
    const QFuture<std::optional<Song>> imported =
        imports.importFile(QUrl::fromLocalFile(TaggedAudioFixtures::place("tagged.m4a", picked.path(), "imported.m4a")));
    awaitFuture(imported);
    QVERIFY(imported.result());

    const auto defaults = m_home->openDefaults();
    PlaylistService playlists(*defaults, imports);
    const Playlist playlist = playlists.createPlaylist(QStringLiteral("混合"));
    const Song fromLibrary = library->songs().first();
    // The imported song comes first, then one from the music folder.
    playlists.addSongs({*imported.result(), fromLibrary}, playlist);
    // The playlist is read back by id from playlists(), so the copy used below includes the added
    // songs.
    const Playlist stored = *std::find_if(playlists.playlists().begin(), playlists.playlists().end(),
                                          [&](const Playlist &p) { return p.id() == playlist.id(); });
    const QList<Song> resolved = playlists.getSongs(stored, *library);
    // Both ids resolve, the imported one through the import store and the other through the
    // library, in the order they were added.
    QCOMPARE(resolved, (QList<Song>{*imported.result(), fromLibrary}));
    QCOMPARE(resolved.first().title(), QStringLiteral("海风 Sea Breeze"));
}

QTEST_GUILESS_MAIN(TestMediaLibraryService)
#include "tst_medialibraryservice.moc"
