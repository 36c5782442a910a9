#include "services/library/MediaLibraryService.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QtConcurrent>

#include <algorithm>

namespace {

// Keeps the entries for which one of the texts, lower-cased, contains the lower-cased query.
template <typename T, typename Texts>
QList<T> search(const QList<T> &list, const QString &query, Texts textsOf)
{
    if (query.isEmpty())
        return list;
    const QString needle = query.toLower();
    QList<T> found;
    for (const T &entry : list) {
        const QStringList texts = textsOf(entry);
        if (std::any_of(texts.begin(), texts.end(),
                        [&needle](const QString &text) { return text.toLower().contains(needle); }))
            found.append(entry);
    }
    return found;
}

// The three published lists of one scan.
struct LibraryLists
{
    QList<Song> songs;
    QList<Album> albums;
    QList<Artist> artists;
};

LibraryLists listsOf(const MusicLibraryContents &contents)
{
    LibraryLists lists;
    lists.songs.reserve(contents.songs().size());
    for (const MediaItem &item : contents.songs())
        lists.songs.append(Song::fromMediaItem(item));
    lists.albums.reserve(contents.albums().size());
    for (const MediaItemCollection &collection : contents.albums())
        lists.albums.append(Album::fromCollection(collection));
    lists.artists.reserve(contents.artists().size());
    for (const MediaItemCollection &collection : contents.artists()) {
        const QString name = collection.representativeItem && collection.representativeItem->artist
            ? *collection.representativeItem->artist
            : QString();
        lists.artists.append(Artist::fromCollection(collection, contents.albumCountForArtist(name)));
    }
    return lists;
}

} // namespace

MediaLibraryService::MediaLibraryService(SystemMusicLibrary &library, QObject *parent)
    : QObject(parent)
    , m_library(library)
{
    checkAuthorizationStatus();
}

MediaLibraryService &MediaLibraryService::shared()
{
    static auto *service = new MediaLibraryService(SystemMusicLibrary::shared());
    return *service;
}

void MediaLibraryService::setSongs(const QList<Song> &songs)
{
    m_songs = songs;
    emit songsChanged();
}

void MediaLibraryService::setAlbums(const QList<Album> &albums)
{
    m_albums = albums;
    emit albumsChanged();
}

void MediaLibraryService::setArtists(const QList<Artist> &artists)
{
    m_artists = artists;
    emit artistsChanged();
}

void MediaLibraryService::beginLoad()
{
    ++m_loadsInFlight;
    emit isLoadingChanged();
}

void MediaLibraryService::endLoad(const std::shared_ptr<QPromise<void>> &promise)
{
    --m_loadsInFlight;
    emit isLoadingChanged();
    promise->finish();
}

void MediaLibraryService::setAuthorizationStatus(AuthorizationStatus value)
{
    m_authorizationStatus = value;
    emit authorizationStatusChanged();
}

void MediaLibraryService::checkAuthorizationStatus()
{
    setAuthorizationStatus(m_library.authorizationStatus());
}

QFuture<bool> MediaLibraryService::requestAuthorization()
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    m_library.requestAuthorization([self = QPointer(this), promise](AuthorizationStatus status) {
        if (!self)
            return;
        self->setAuthorizationStatus(status);
        promise->addResult(status == AuthorizationStatus::authorized);
        promise->finish();
    });
    return promise->future();
}

QFuture<void> MediaLibraryService::loadLibrary()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    beginLoad();
    if (m_authorizationStatus == AuthorizationStatus::authorized) {
        readLibrary(promise);
        return promise->future();
    }
    m_library.requestAuthorization([self = QPointer(this), promise](AuthorizationStatus status) {
        if (!self)
            return;
        self->setAuthorizationStatus(status);
        if (status == AuthorizationStatus::authorized)
            self->readLibrary(promise);
        else
            self->endLoad(promise);
    });
    return promise->future();
}

void MediaLibraryService::readLibrary(const std::shared_ptr<QPromise<void>> &promise)
{
    // The library may outlive this service; a scan that ends after it is gone is dropped.
    const QPointer<MediaLibraryService> guard(this);
    const auto progress = [this, guard](qsizetype read, qsizetype found) {
        if (!guard)
            return;
        m_readFileCount = read;
        m_foundFileCount = found;
        emit scanProgressChanged();
    };
    m_library.scan([this, self = QPointer(this), promise](const MusicLibraryContents &contents) {
        if (!self)
            return;
        // Making 20,000 records is work for the pool as well; the main thread only takes the lists.
        auto *shaping = new QFutureWatcher<LibraryLists>(this);
        connect(shaping, &QFutureWatcherBase::finished, this, [this, shaping, promise] {
            shaping->deleteLater();
            const LibraryLists lists = shaping->result();
            setSongs(lists.songs);
            setAlbums(lists.albums);
            setArtists(lists.artists);
            endLoad(promise);
        });
        shaping->setFuture(QtConcurrent::run([contents] { return listsOf(contents); }));
    }, progress);
}

QList<Song> MediaLibraryService::getSongsForAlbum(const Album &album) const
{
    QList<Song> songs;
    for (const Song &song : m_songs) {
        if (song.albumId() == album.id())
            songs.append(song);
    }
    std::stable_sort(songs.begin(), songs.end(),
                     [](const Song &a, const Song &b) { return a.trackNumber() < b.trackNumber(); });
    return songs;
}

QList<Song> MediaLibraryService::getSongsForArtist(const Artist &artist) const
{
    QList<Song> songs;
    for (const Song &song : m_songs) {
        if (song.artist() == artist.name())
            songs.append(song);
    }
    return songs;
}

QList<Album> MediaLibraryService::getAlbumsForArtist(const Artist &artist) const
{
    QList<Album> albums;
    for (const Album &album : m_albums) {
        if (album.artist() == artist.name())
            albums.append(album);
    }
    return albums;
}

QList<Song> MediaLibraryService::searchSongs(const QString &query) const
{
    return search(m_songs, query,
                  [](const Song &song) { return QStringList{song.title(), song.artist(), song.album()}; });
}

QList<Album> MediaLibraryService::searchAlbums(const QString &query) const
{
    return search(m_albums, query, [](const Album &album) { return QStringList{album.name(), album.artist()}; });
}

QList<Artist> MediaLibraryService::searchArtists(const QString &query) const
{
    return search(m_artists, query, [](const Artist &artist) { return QStringList{artist.name()}; });
}
