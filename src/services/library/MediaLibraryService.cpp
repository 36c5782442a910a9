/*
 * Turns what the system library reports into the three published lists and keeps them in step with
 * the folder. loadLibrary settles access through SystemMusicLibrary. readLibrary then shows the
 * kept index once and hands over to checkFolder, which scans and calls publish only when something
 * changed or nothing was shown yet. publish builds the records on the pool and assigns songs,
 * albums and artists in that order before its continuation runs. m_isLoading, m_indexRead,
 * m_published and the queue of waiting promises are shared by these steps; they decide whether a
 * call starts work, joins the running one or finishes at once.
 */
#include "services/library/MediaLibraryService.h"

#include "platform/LogCategories.h"
#include "platform/PoolTask.h"
#include "platform/SharedInstance.h"
#include "services/library/LibrarySearch.h"

#include <QPointer>
#include <QPromise>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The three published lists of one scan.
struct LibraryLists
{
    QList<Song> songs;
    QList<Album> albums;
    QList<Artist> artists;
};

// Runs on the pool. One SharedTexts is handed to every Song::fromMediaItem of the call, so all
// songs of one scan share it. Albums and artists are made one per collection, in the contents'
// order.
LibraryLists listsOf(const MusicLibraryContents &contents)
{
    LibraryLists lists;
    lists.songs.reserve(contents.songs().size());
    SharedTexts albumIds;
    for (const MediaItem &item : contents.songs())
        lists.songs.append(Song::fromMediaItem(item, albumIds));
    lists.albums.reserve(contents.albums().size());
    for (const MediaItemCollection &collection : contents.albums())
        lists.albums.append(Album::fromCollection(collection));
    lists.artists.reserve(contents.artists().size());
    for (const MediaItemCollection &collection : contents.artists()) {
        // A collection without a representative item, or whose item has no artist, is counted
        // under an empty name.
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
    // The status is read here, before any load, so the first loadLibrary skips the request when
    // access is already granted.
    checkAuthorizationStatus();
    // A change seen while running is checked like a load; the lists change only if files did.
    connect(&m_library, &SystemMusicLibrary::folderChanged, this, [this] { loadLibrary(); });
}

MediaLibraryService &MediaLibraryService::shared()
{
    return SharedInstance<MediaLibraryService>::current();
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

void MediaLibraryService::setIsLoading(bool value)
{
    m_isLoading = value;
    emit isLoadingChanged();
}

void MediaLibraryService::setAuthorizationStatus(AuthorizationStatus value)
{
    m_authorizationStatus = value;
    emit authorizationStatusChanged();
    // isFolderOutOfReach reads the status, so every status change also announces it, even when its
    // value stays the same.
    emit folderOutOfReachChanged();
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
        // Only authorized gives true; every other status gives false.
        promise->addResult(status == AuthorizationStatus::authorized);
        promise->finish();
    });
    return promise->future();
}

QFuture<void> MediaLibraryService::loadLibrary()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // With access already granted, no request is made. Otherwise the answer decides between a full
    // read and showing only the kept index.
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
            self->showKeptIndex(promise);
    });
    return promise->future();
}

void MediaLibraryService::showKeptIndex(const std::shared_ptr<QPromise<void>> &promise)
{
    // The promise finishes at once, without waiting, when the index was already shown, a load is
    // running, or the library keeps no index.
    if (m_indexRead || m_isLoading || !m_library.hasKeptIndex()) {
        promise->finish();
        return;
    }
    // This is set before the answer arrives, so a second call made while the index loads returns
    // at once. It stays set even when no index comes back.
    m_indexRead = true;
    setIsLoading(true);
    m_library.loadIndex([this, self = QPointer(this), promise](const std::optional<MusicLibraryContents> &contents) {
        if (!self)
            return;
        const auto finish = [this, promise] {
            setIsLoading(false);
            promise->finish();
        };
        // With no kept index to show, isLoading drops and nothing is published.
        if (!contents) {
            finish();
            return;
        }
        // This is reached only without access, so the folder counts as out of reach here.
        // waitForFolder logs it and starts watching for its return while the records are built.
        waitForFolder();
        publish(*contents, finish);
    });
}

void MediaLibraryService::waitForFolder()
{
    qCWarning(lcLibrary).noquote() << "⚠️ 无法访问音乐文件夹，保留上次的索引:" << m_library.musicFolder();
    m_library.watchForReturn();
}

void MediaLibraryService::readLibrary(const std::shared_ptr<QPromise<void>> &promise)
{
    // A load asked for while one runs is answered by one more check after it: two checks side
    // by side would compare with the same known files and could publish out of order.
    m_waitingLoads.append(promise);
    // The promise is queued before this check. When a load is already running, the promise is
    // answered by that load's scan or by the extra check its finish starts.
    if (m_isLoading)
        return;
    setIsLoading(true);
    if (m_indexRead) {
        checkFolder();
        return;
    }
    m_indexRead = true;
    // The library may outlive this service; an answer that comes after it is gone is dropped.
    m_library.loadIndex([this, self = QPointer(this)](const std::optional<MusicLibraryContents> &contents) {
        if (!self)
            return;
        // The scan follows with or without a kept index. Loads queued while the index was loading
        // are answered by that same scan, because checkFolder takes the queue only when it starts.
        if (contents)
            publish(*contents, [this] { checkFolder(); });
        else
            checkFolder();
    });
}

void MediaLibraryService::checkFolder()
{
    // The queue is taken when the scan starts. Loads added during the scan stay queued and cause
    // one more check from finish, and isLoading stays true between the two checks.
    const QList<std::shared_ptr<QPromise<void>>> answered = std::exchange(m_waitingLoads, {});
    const QPointer<MediaLibraryService> guard(this);
    // Progress reaches the screens only through scanProgressChanged; the lists' signals are not
    // touched. read goes to the read count and toRead to the found count.
    const auto progress = [this, guard](qsizetype read, qsizetype toRead) {
        if (!guard)
            return;
        m_readFileCount = read;
        m_foundFileCount = toRead;
        emit scanProgressChanged();
    };
    m_library.scan([this, self = QPointer(this), answered](const MusicLibraryContents &contents,
                                                           SystemMusicLibrary::CheckOutcome outcome) {
        if (!self)
            return;
        if (outcome == SystemMusicLibrary::CheckOutcome::folderUnreachable) {
            // As when access is refused: the lists keep what they held, the status tells the
            // screens, and the next load asks again. Waiting loads would find the same.
            setAuthorizationStatus(AuthorizationStatus::denied);
            waitForFolder();
            // Both the snapshot and the loads queued during the scan are finished here, and the
            // queue is left empty without another check.
            for (const auto &promise : answered + std::exchange(m_waitingLoads, {}))
                promise->finish();
            setIsLoading(false);
            return;
        }
        const auto finish = [this, answered] {
            for (const auto &promise : answered)
                promise->finish();
            // Example: loads A and B, where A starts the scan and B arrives during it. finish
            // answers A, sees B queued and checks again. That second check answers B and, with
            // nothing queued, sets isLoading false.
            if (!m_waitingLoads.isEmpty())
                checkFolder();
            else
                setIsLoading(false);
        };
        // Lists that are already shown as they are stay untouched: no screen rebuilds its rows.
        if (outcome == SystemMusicLibrary::CheckOutcome::changed || !m_published)
            publish(contents, finish);
        else
            finish();
    }, progress);
}

void MediaLibraryService::publish(const MusicLibraryContents &contents, const std::function<void()> &then)
{
    // Making 20,000 records is work for the pool as well; the main thread only takes the lists.
    PoolTask::run(this, [contents] { return listsOf(contents); }, [this, then](const LibraryLists &lists) {
        // Each list is replaced and announced on its own, songs first, so a reader of albums
        // during songsChanged still sees the previous albums.
        setSongs(lists.songs);
        setAlbums(lists.albums);
        setArtists(lists.artists);
        // m_published is set before folderOutOfReachChanged because isFolderOutOfReach depends on
        // it. It is also set before then(), so a following checkFolder sees the lists as shown.
        m_published = true;
        emit folderOutOfReachChanged();
        then();
    });
}

QList<Song> MediaLibraryService::getSongsForAlbum(const Album &album) const
{
    QList<Song> songs;
    std::copy_if(m_songs.cbegin(), m_songs.cend(), std::back_inserter(songs),
                 [&album](const Song &song) { return song.albumId() == album.id(); });
    std::stable_sort(songs.begin(), songs.end(),
                     [](const Song &a, const Song &b) { return a.trackNumber() < b.trackNumber(); });
    return songs;
}

QList<Song> MediaLibraryService::getSongsForArtist(const Artist &artist) const
{
    QList<Song> songs;
    std::copy_if(m_songs.cbegin(), m_songs.cend(), std::back_inserter(songs),
                 [&artist](const Song &song) { return song.artist() == artist.name(); });
    return songs;
}

QList<Album> MediaLibraryService::getAlbumsForArtist(const Artist &artist) const
{
    QList<Album> albums;
    std::copy_if(m_albums.cbegin(), m_albums.cend(), std::back_inserter(albums),
                 [&artist](const Album &album) { return album.artist() == artist.name(); });
    return albums;
}

QList<Song> MediaLibraryService::searchSongs(const QString &query) const
{
    return LibrarySearch::songs(m_songs, query);
}

QList<Album> MediaLibraryService::searchAlbums(const QString &query) const
{
    return LibrarySearch::albums(m_albums, query);
}

QList<Artist> MediaLibraryService::searchArtists(const QString &query) const
{
    return LibrarySearch::artists(m_artists, query);
}
