/*
 * Merges three song sources into one cached song list and derives album and artist lists from
 * them. Each cache is rebuilt lazily on the first read after the source it depends on reports a
 * change. A source signal resets only the caches built from that source and records a notice bit.
 * The bits gather in m_pendingNotices and go out as typed signals from one queued call per
 * event-loop turn. Look-ups by album, artist and search text read through allSongs or allAlbums,
 * so they see the same merged data the lists show.
 */
#include "services/library/LibraryCatalog.h"

#include "models/FallbackNames.h"
#include "platform/images/EncodedImage.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/LibrarySearch.h"
#include "services/library/MediaLibraryService.h"
#include "services/library/ScannedSongSource.h"
#include "services/library/SongGrouping.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Derived albums and artists are kept in memory only, so any hash that gives equal ids for equal
// names within a run will do; a fixed seed keeps them equal between runs too.
QString derivedId(const QString &prefix, const QString &text)
{
    // qHash gives an unsigned value; the cast to qint64 only sets how it is printed.
    return prefix + QString::number(qint64(qHash(text, 0)));
}

// The cover of the first song of the group that carries cover bytes.
std::optional<QImage> groupArtwork(const QList<Song> &songs, const SongGrouping::Group &group)
{
    // Walks the group in its own index order and takes the first song that has cover bytes,
    // passing over songs without one.
    for (qsizetype index : group.songs) {
        if (songs.at(index).artworkData())
            return EncodedImage::decode(songs.at(index).artworkData());
    }
    return std::nullopt;
}

// The number of distinct album texts among the group's songs (the empty text is one of them).
qsizetype albumCount(const QList<Song> &songs, const SongGrouping::Group &group)
{
    QSet<QString> albumNames;
    for (qsizetype index : group.songs)
        albumNames.insert(songs.at(index).album());
    return albumNames.size();
}

QString shownName(const QString &key, const QString &fallback)
{
    return key.isEmpty() ? fallback : key;
}

bool matchesFallback(const QString &value, const QString &name, const QString &fallback)
{
    // With name and fallback both equal to the fallback name, an empty value also matches; for any
    // other name only an exact match counts.
    return value == name || (name == fallback && value.isEmpty());
}

} // namespace

LibraryCatalog::LibraryCatalog(Sources sources, QObject *parent)
    : QObject(parent)
    , m_sources(sources)
{
    MediaLibraryService &folder = m_sources.mediaLibrary;
    connect(&folder, &MediaLibraryService::songsChanged, this, &LibraryCatalog::sourceSongsChanged);
    connect(&folder, &MediaLibraryService::albumsChanged, this, &LibraryCatalog::sourceAlbumsChanged);
    connect(&folder, &MediaLibraryService::artistsChanged, this, &LibraryCatalog::sourceArtistsChanged);
    connect(&m_sources.importService, &LocalMusicImportService::importedSongsChanged, this,
            &LibraryCatalog::importedSongsChanged);
    // The WebDAV source is optional and reports through a callback rather than a Qt signal.
    if (m_sources.webDAV)
        m_sources.webDAV->onSongsChanged(this, [this] { scannedSongsChanged(); });
}

void LibraryCatalog::sourceSongsChanged()
{
    // Only the merged song list depends directly on folder songs; folder albums and artists arrive
    // through their own signals.
    m_allSongs.reset();
    schedule(SongsNotice);
}

void LibraryCatalog::sourceAlbumsChanged()
{
    m_allAlbums.reset();
    schedule(AlbumsNotice);
}

void LibraryCatalog::sourceArtistsChanged()
{
    m_allArtists.reset();
    schedule(ArtistsNotice);
}

void LibraryCatalog::importedSongsChanged()
{
    // Imported songs are grouped here, so they change the merged albums and artists as well.
    m_allSongs.reset();
    m_allAlbums.reset();
    m_allArtists.reset();
    schedule(SongsNotice | AlbumsNotice | ArtistsNotice);
}

void LibraryCatalog::scannedSongsChanged()
{
    m_allSongs.reset();
    // WebDAV songs feed allSongs and the WebDAV lists but not allAlbums or allArtists, so those
    // two caches stay.
    m_webDAVAlbums.reset();
    m_webDAVArtists.reset();
    schedule(SongsNotice | AlbumsNotice | ArtistsNotice);
}

void LibraryCatalog::schedule(unsigned notices)
{
    // Only the first notice of a turn queues sendNotices; later ones just add bits. For example, a
    // songs change then an albums change in one turn give one queued call with bits 1|2 = 3.
    const bool sendPending = m_pendingNotices != 0;
    m_pendingNotices |= notices;
    if (!sendPending)
        QMetaObject::invokeMethod(this, &LibraryCatalog::sendNotices, Qt::QueuedConnection);
}

void LibraryCatalog::sendNotices()
{
    // The pending bits are cleared before any signal goes out, so a slot that triggers another
    // source change schedules a fresh call instead of being lost.
    const unsigned notices = std::exchange(m_pendingNotices, 0u);
    if (notices & SongsNotice)
        emit songsChanged();
    if (notices & AlbumsNotice)
        emit albumsChanged();
    if (notices & ArtistsNotice)
        emit artistsChanged();
}

const QList<Song> &LibraryCatalog::allSongs() const
{
    // The returned reference points into the cache, and a later source change resets the cache and
    // destroys that list, so callers must copy it if they keep it.
    if (!m_allSongs) {
        QList<Song> songs = localSongs();
        songs.append(webDAVSongs());
        m_allSongs = std::move(songs);
    }
    return *m_allSongs;
}

QList<Song> LibraryCatalog::localSongs() const
{
    QList<Song> songs = m_sources.mediaLibrary.songs();
    songs.append(m_sources.importService.importedSongs());
    return songs;
}

QList<Song> LibraryCatalog::webDAVSongs() const
{
    return m_sources.webDAV ? m_sources.webDAV->songs() : QList<Song>();
}

const QList<Album> &LibraryCatalog::allAlbums() const
{
    if (!m_allAlbums) {
        QList<Album> albums = m_sources.mediaLibrary.albums();
        QSet<QString> names;
        // Folder album names are collected first, so an imported group with the same shown name is
        // dropped, not merged, and the folder album keeps its own song count.
        for (const Album &album : std::as_const(albums))
            names.insert(album.name());
        const QList<Song> &imported = m_sources.importService.importedSongs();
        for (const SongGrouping::Group &group : SongGrouping::groupBy(imported, &Song::album)) {
            // The empty album text is shown as the fallback album name, and the names set keeps
            // two groups from adding the same name twice.
            const QString name = shownName(group.key, FallbackNames::album());
            if (names.contains(name))
                continue;
            names.insert(name);
            albums.append(Album(derivedId(QStringLiteral("imported_"), name), name,
                                imported.at(group.songs.constFirst()).artist(), group.songs.size(), 0, nullptr,
                                groupArtwork(imported, group)));
        }
        SongGrouping::sortByName(albums);
        m_allAlbums = std::move(albums);
    }
    return *m_allAlbums;
}

const QList<Artist> &LibraryCatalog::allArtists() const
{
    if (!m_allArtists) {
        QList<Artist> artists = m_sources.mediaLibrary.artists();
        QSet<QString> names;
        for (const Artist &artist : std::as_const(artists))
            names.insert(artist.name());
        const QList<Song> &imported = m_sources.importService.importedSongs();
        for (const SongGrouping::Group &group : SongGrouping::groupBy(imported, &Song::artist)) {
            const QString name = shownName(group.key, FallbackNames::artist());
            if (names.contains(name))
                continue;
            names.insert(name);
            artists.append(Artist(derivedId(QStringLiteral("imported_"), name), name, group.songs.size(),
                                  albumCount(imported, group), nullptr, groupArtwork(imported, group)));
        }
        SongGrouping::sortByName(artists);
        m_allArtists = std::move(artists);
    }
    return *m_allArtists;
}

const QList<Album> &LibraryCatalog::webDAVAlbums() const
{
    if (!m_webDAVAlbums) {
        const QList<Song> songs = webDAVSongs();
        QList<Album> albums;
        for (const SongGrouping::Group &group : SongGrouping::groupBy(songs, &Song::album)) {
            const Song &first = songs.at(group.songs.constFirst());
            // Unlike the imported albums, the id hashes the raw group key, empty included, and
            // nothing is checked against other lists. The cover comes from the first song only,
            // even when a later song has one.
            albums.append(Album(derivedId(QStringLiteral("webdav_album_"), group.key),
                                shownName(group.key, FallbackNames::album()), first.artist(), group.songs.size(), 0,
                                nullptr, EncodedImage::decode(first.artworkData())));
        }
        SongGrouping::sortByName(albums);
        m_webDAVAlbums = std::move(albums);
    }
    return *m_webDAVAlbums;
}

const QList<Artist> &LibraryCatalog::webDAVArtists() const
{
    if (!m_webDAVArtists) {
        const QList<Song> songs = webDAVSongs();
        QList<Artist> artists;
        for (const SongGrouping::Group &group : SongGrouping::groupBy(songs, &Song::artist)) {
            artists.append(Artist(derivedId(QStringLiteral("webdav_artist_"), group.key),
                                  shownName(group.key, FallbackNames::artist()), group.songs.size(),
                                  albumCount(songs, group), nullptr,
                                  EncodedImage::decode(songs.at(group.songs.constFirst()).artworkData())));
        }
        SongGrouping::sortByName(artists);
        m_webDAVArtists = std::move(artists);
    }
    return *m_webDAVArtists;
}

QList<Song> LibraryCatalog::getSongsForAlbum(const Album &album) const
{
    QList<Song> songs;
    for (const Song &song : allSongs()) {
        // Matching by id as well as by name lets a song whose album text differs still join an
        // album whose id it carries.
        if (matchesFallback(song.album(), album.name(), FallbackNames::album()) || song.albumId() == album.id())
            songs.append(song);
    }
    // stable_sort keeps allSongs order among equal track numbers, so songs that all have track 0
    // stay in their source order.
    std::stable_sort(songs.begin(), songs.end(),
                     [](const Song &a, const Song &b) { return a.trackNumber() < b.trackNumber(); });
    return songs;
}

QList<Song> LibraryCatalog::getSongsForArtist(const Artist &artist) const
{
    QList<Song> songs;
    for (const Song &song : allSongs()) {
        if (matchesFallback(song.artist(), artist.name(), FallbackNames::artist()))
            songs.append(song);
    }
    return songs;
}

QList<Album> LibraryCatalog::getAlbumsForArtist(const Artist &artist) const
{
    QList<Album> albums;
    for (const Album &album : allAlbums()) {
        if (matchesFallback(album.artist(), artist.name(), FallbackNames::artist()))
            albums.append(album);
    }
    return albums;
}

QList<Song> LibraryCatalog::searchLocal(const QString &query) const
{
    return LibrarySearch::songs(allSongs(), query);
}
