/*
 * Implements the view model that joins the player, music library, import, playlist, WebDAV and
 * online services for the screens. The player's relayed signals and every published property
 * change of the other services funnel into scheduleChangeNotice, which folds them into one queued
 * contentChanged. Source changes also reset the cached lists held in optional members, and the
 * const getters rebuild them on their next read. Album and artist pages filter those cached lists
 * by name, with the fallback names standing in for empty tags, and the play actions hand the
 * matching list to the player as its queue.
 */
#include "viewmodels/LyraboxViewModel.h"

#include "models/FallbackNames.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/MediaLibraryService.h"
#include "services/library/PlaylistService.h"
#include "services/library/ScannedSongSource.h"
#include "services/online/OnlineMusicService.h"
#include "services/player/AudioPlayerService.h"
#include "services/webdav/WebDAVService.h"
#include "viewmodels/SongGrouping.h"

#include <QFutureWatcher>
#include <QHash>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPromise>
#include <QQmlEngine>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Runs `then` on the context's thread once the future has finished (also when it already has).
void whenFinished(const QFuture<void> &future, QObject *context, std::function<void()> then)
{
    // Parenting the watcher to the context ties its lifetime to the context, and passing the
    // context to connect makes `then` run on that object's thread; if the context dies first, the
    // watcher and its connection go with it and `then` never runs.
    auto *watcher = new QFutureWatcher<void>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, then = std::move(then)] {
        watcher->deleteLater();
        then();
    });
    // The handler is connected before setFuture, so a future that has already finished still
    // reaches it.
    watcher->setFuture(future);
}

QFuture<void> finishedFuture()
{
    // A promise started and finished at once gives a future that is already finished, so
    // whenFinished callers go on without waiting for any work.
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

// Derived albums and artists are kept in memory only, so any hash that gives equal ids for equal
// names within a run will do; a fixed seed keeps them equal between runs too.
QString derivedId(const QString &prefix, const QString &text)
{
    // For example prefix "imported_" and name "Blue" give "imported_" followed by the decimal
    // hash; the size_t hash is cast to a signed value, so the digits may carry a minus sign.
    return prefix + QString::number(qint64(qHash(text, 0)));
}

// The cover of the first song of the group that carries cover bytes.
std::optional<QImage> groupArtwork(const QList<Song> &songs, const SongGrouping::Group &group)
{
    // Walks the group in its stored order; songs without artworkData are passed over, and nullopt
    // comes back when none has any.
    for (qsizetype index : group.songs) {
        if (songs.at(index).artworkData())
            return songs.at(index).embeddedArtwork();
    }
    return std::nullopt;
}

// The number of distinct album texts among the group's songs (the empty text is one of them).
qsizetype albumCount(const QList<Song> &songs, const SongGrouping::Group &group)
{
    // For example albums "A", "A" and "" count as 2.
    QSet<QString> albumNames;
    for (qsizetype index : group.songs)
        albumNames.insert(songs.at(index).album());
    return albumNames.size();
}

QString shownName(const QString &key, const QString &fallback)
{
    // The empty group key, the songs with no tag, is shown under the fallback name.
    return key.isEmpty() ? fallback : key;
}

bool matchesFallback(const QString &value, const QString &name, const QString &fallback)
{
    // With the album fallback as the name, a song whose album is empty matches, and so does a song
    // literally tagged with the fallback text.
    return value == name || (name == fallback && value.isEmpty());
}

} // namespace

LyraboxViewModel::LyraboxViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_uiRefreshToken(QUuid::createUuid())
{
    // Subscriptions come first, so the changes that the library load raises are already relayed
    // and drop the caches.
    setupSubscriptions();
    m_services.mediaLibrary.loadLibrary();
}

LyraboxViewModel &LyraboxViewModel::shared()
{
    // Built on the first call and never deleted, so it lives to the end of the process; a
    // function-local static is initialised once even if several threads call.
    static auto *instance = new LyraboxViewModel(Services{
        AudioPlayerService::shared(),
        MediaLibraryService::shared(),
        PlaylistService::shared(),
        LocalMusicImportService::shared(),
        &WebDAVService::shared(),
        &OnlineMusicService::shared(),
    });
    return *instance;
}

LyraboxViewModel *LyraboxViewModel::create(QQmlEngine *, QJSEngine *)
{
    LyraboxViewModel *instance = &shared();
    // CppOwnership keeps the QML engine from deleting the shared instance it received from create.
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

QString LyraboxViewModel::tabTitle(Tab tab)
{
    switch (tab) {
    case Tab::Library:
        return QStringLiteral("资料库");
    case Tab::Online:
        return QStringLiteral("在线");
    case Tab::Playlists:
        return QStringLiteral("歌单");
    case Tab::Search:
        return QStringLiteral("搜索");
    }
    return QString();
}

std::optional<LyraboxViewModel::Tab> LyraboxViewModel::tabFromTitle(const QString &title)
{
    // The lookup goes through tabTitle, so each title and its tab stay paired in one place; an
    // unknown title gives nullopt.
    for (Tab tab : {Tab::Library, Tab::Online, Tab::Playlists, Tab::Search}) {
        if (tabTitle(tab) == title)
            return tab;
    }
    return std::nullopt;
}

QString LyraboxViewModel::librarySectionTitle(LibrarySection section)
{
    switch (section) {
    case LibrarySection::Songs:
        return QStringLiteral("歌曲");
    case LibrarySection::Albums:
        return QStringLiteral("专辑");
    case LibrarySection::Artists:
        return QStringLiteral("艺术家");
    }
    return QString();
}

std::optional<LyraboxViewModel::LibrarySection> LyraboxViewModel::librarySectionFromTitle(const QString &title)
{
    for (LibrarySection section : {LibrarySection::Songs, LibrarySection::Albums, LibrarySection::Artists}) {
        if (librarySectionTitle(section) == title)
            return section;
    }
    return std::nullopt;
}

QObject *LyraboxViewModel::audioPlayerObject() const
{
    // The services are held by reference, so a const getter can still hand QML a mutable object.
    return &m_services.audioPlayer;
}

QObject *LyraboxViewModel::mediaLibraryObject() const
{
    return &m_services.mediaLibrary;
}

QObject *LyraboxViewModel::playlistServiceObject() const
{
    return &m_services.playlistService;
}

QObject *LyraboxViewModel::importServiceObject() const
{
    return &m_services.importService;
}

// ---- published properties

void LyraboxViewModel::setSelectedTab(Tab tab)
{
    // Emits even when the value is unchanged; bound screens simply read it again.
    m_selectedTab = tab;
    emit selectedTabChanged();
}

void LyraboxViewModel::setShowNowPlaying(bool value)
{
    m_showNowPlaying = value;
    emit showNowPlayingChanged();
}

void LyraboxViewModel::setSearchQuery(const QString &query)
{
    m_searchQuery = query;
    emit searchQueryChanged();
}

void LyraboxViewModel::setSelectedPlatform(MusicPlatform platform)
{
    m_selectedPlatform = platform;
    emit selectedPlatformChanged();
}

void LyraboxViewModel::setUiRefreshToken(const QUuid &token)
{
    m_uiRefreshToken = token;
    emit uiRefreshTokenChanged();
}

void LyraboxViewModel::setLibrarySection(LibrarySection section)
{
    m_librarySection = section;
    emit librarySectionChanged();
}

// ---- relays

void LyraboxViewModel::setupSubscriptions()
{
    AudioPlayerService &player = m_services.audioPlayer;
    // These ten player signals only schedule a notice; currentTimeChanged is left out of the list
    // and drives progressChanged alone below.
    for (auto signal : {&AudioPlayerService::currentSongChanged, &AudioPlayerService::currentOnlineSongChanged,
                        &AudioPlayerService::isPlayingChanged, &AudioPlayerService::durationChanged,
                        &AudioPlayerService::queueChanged, &AudioPlayerService::onlineQueueChanged,
                        &AudioPlayerService::currentIndexChanged, &AudioPlayerService::playModeChanged,
                        &AudioPlayerService::volumeChanged, &AudioPlayerService::playErrorChanged})
        connect(&player, signal, this, &LyraboxViewModel::scheduleChangeNotice);
    // A relayed property delivers its current value once when the relay starts.
    scheduleChangeNotice();

    // These three services are relayed through their meta-objects, so any NOTIFY property they
    // declare reaches the notice without being named here.
    for (QObject *service : std::initializer_list<QObject *>{&m_services.importService, &m_services.mediaLibrary,
                                                             &m_services.playlistService})
        connectEveryPublishedChange(*service, "scheduleChangeNotice()");
    if (m_services.webDAVService)
        connectEveryPublishedChange(m_services.webDAVService->publisher(), "scheduleChangeNotice()");

    connect(&player, &AudioPlayerService::currentTimeChanged, this, &LyraboxViewModel::progressChanged);
    // progress divides by the duration, so a duration change must refresh it as well as the change
    // notice.
    connect(&player, &AudioPlayerService::durationChanged, this, &LyraboxViewModel::progressChanged);

    // The merged lists follow their sources at once, so a read right after a change is current.
    connect(&m_services.mediaLibrary, &MediaLibraryService::songsChanged, this, &LyraboxViewModel::forgetMergedSongs);
    // Either library signal drops both grouped lists, since they are rebuilt together from the
    // same sources.
    connect(&m_services.mediaLibrary, &MediaLibraryService::albumsChanged, this,
            &LyraboxViewModel::forgetMergedGroups);
    connect(&m_services.mediaLibrary, &MediaLibraryService::artistsChanged, this,
            &LyraboxViewModel::forgetMergedGroups);
    // Imported songs feed allSongs and both grouped lists, so all three caches are dropped.
    connect(&m_services.importService, &LocalMusicImportService::importedSongsChanged, this, [this] {
        forgetMergedSongs();
        forgetMergedGroups();
    });
    // The WebDAV source names no single signal for its songs: any change of it may be one.
    if (m_services.webDAVService)
        connectEveryPublishedChange(m_services.webDAVService->publisher(), "forgetWebDAVLists()");
}

void LyraboxViewModel::connectEveryPublishedChange(QObject &service, const char *slot)
{
    // The slot string must match a slot of this class exactly as declared, for example
    // "scheduleChangeNotice()".
    const QMetaMethod relay = metaObject()->method(metaObject()->indexOfMethod(slot));
    const QMetaObject *type = service.metaObject();
    // Several properties may share one notify signal; the set connects each signal once, so one
    // emit queues one relay call.
    QSet<int> connected;
    // objectName is no published state of a service.
    for (int i = QObject::staticMetaObject.propertyCount(); i < type->propertyCount(); ++i) {
        const QMetaProperty property = type->property(i);
        if (property.hasNotifySignal() && !connected.contains(property.notifySignalIndex())) {
            connected.insert(property.notifySignalIndex());
            connect(&service, property.notifySignal(), this, relay);
        }
    }
}

void LyraboxViewModel::scheduleChangeNotice()
{
    // For example three player signals in one turn: the first sets the flag and queues
    // sendChangeNotice, the other two return here, and one contentChanged goes out.
    if (m_changeNoticePending)
        return;
    m_changeNoticePending = true;
    QMetaObject::invokeMethod(this, &LyraboxViewModel::sendChangeNotice, Qt::QueuedConnection);
}

void LyraboxViewModel::sendChangeNotice()
{
    // The flag is cleared before emitting, so a change raised by a contentChanged handler queues a
    // fresh notice instead of being swallowed.
    m_changeNoticePending = false;
    emit contentChanged();
}

void LyraboxViewModel::forgetMergedSongs()
{
    // Only the song list goes; the library's albums and artists drop the grouped lists through
    // their own signals.
    m_allSongs.reset();
}

void LyraboxViewModel::forgetWebDAVLists()
{
    // WebDAV songs are part of allSongs and the only source of the WebDAV groups; allAlbums and
    // allArtists hold no WebDAV songs and stay.
    m_allSongs.reset();
    m_webDAVAlbums.reset();
    m_webDAVArtists.reset();
}

void LyraboxViewModel::forgetMergedGroups()
{
    m_allAlbums.reset();
    m_allArtists.reset();
}

// ---- summaries

QString LyraboxViewModel::currentSongTitle() const
{
    const AudioPlayerService &player = m_services.audioPlayer;
    // A local song wins when both kinds are set; with neither, the placeholder title is shown.
    if (player.currentSong())
        return player.currentSong()->title();
    if (player.currentOnlineSong())
        return player.currentOnlineSong()->name();
    return QStringLiteral("未在播放");
}

QString LyraboxViewModel::currentArtist() const
{
    const AudioPlayerService &player = m_services.audioPlayer;
    if (player.currentSong())
        return player.currentSong()->artist();
    if (player.currentOnlineSong())
        return player.currentOnlineSong()->artist();
    return QString();
}

bool LyraboxViewModel::hasCurrentSong() const
{
    return m_services.audioPlayer.currentSong() || m_services.audioPlayer.currentOnlineSong();
}

double LyraboxViewModel::progress() const
{
    const double duration = m_services.audioPlayer.duration();
    // A zero, negative, NaN or infinite duration gives 0 instead of dividing by it.
    if (!std::isfinite(duration) || duration <= 0)
        return 0;
    const double share = m_services.audioPlayer.currentTime() / duration;
    // A NaN or infinite share gives 0; otherwise it is clamped, so 130 s elapsed of a 120 s track
    // gives 1.
    if (!std::isfinite(share))
        return 0;
    return std::min(std::max(share, 0.0), 1.0);
}

// ---- merged lists

const QList<Song> &LyraboxViewModel::allSongs() const
{
    // Returned by reference: it stays valid until the next forget call resets the optional, so
    // callers must not hold it across a source change.
    if (!m_allSongs) {
        QList<Song> songs = localSongs();
        if (m_services.webDAVService)
            songs.append(m_services.webDAVService->songs());
        m_allSongs = std::move(songs);
    }
    return *m_allSongs;
}

QList<Song> LyraboxViewModel::localSongs() const
{
    QList<Song> songs = m_services.mediaLibrary.songs();
    songs.append(m_services.importService.importedSongs());
    return songs;
}

const QList<Album> &LyraboxViewModel::allAlbums() const
{
    if (!m_allAlbums) {
        // The library's albums come first and own their names; an imported group whose shown name
        // is already taken is skipped, so imported songs under an existing album add no second
        // entry.
        QList<Album> albums = m_services.mediaLibrary.albums();
        QSet<QString> names;
        for (const Album &album : std::as_const(albums))
            names.insert(album.name());
        const QList<Song> &imported = m_services.importService.importedSongs();
        for (const SongGrouping::Group &group : SongGrouping::groupBy(imported, &Song::album)) {
            const QString name = shownName(group.key, FallbackNames::album());
            if (names.contains(name))
                continue;
            names.insert(name);
            // The artist comes from the group's first song, and the id hashes the shown name, so a
            // rebuild gives the same id.
            albums.append(Album(derivedId(QStringLiteral("imported_"), name), name, imported.at(group.songs.constFirst()).artist(),
                                group.songs.size(), 0, nullptr, groupArtwork(imported, group)));
        }
        SongGrouping::sortByName(albums);
        m_allAlbums = std::move(albums);
    }
    return *m_allAlbums;
}

const QList<Artist> &LyraboxViewModel::allArtists() const
{
    if (!m_allArtists) {
        QList<Artist> artists = m_services.mediaLibrary.artists();
        QSet<QString> names;
        for (const Artist &artist : std::as_const(artists))
            names.insert(artist.name());
        const QList<Song> &imported = m_services.importService.importedSongs();
        for (const SongGrouping::Group &group : SongGrouping::groupBy(imported, &Song::artist)) {
            const QString name = shownName(group.key, FallbackNames::artist());
            if (names.contains(name))
                continue;
            names.insert(name);
            // Same merging rule as allAlbums, keyed by artist name; the album count includes the
            // empty album text as one album.
            artists.append(Artist(derivedId(QStringLiteral("imported_"), name), name, group.songs.size(),
                                  albumCount(imported, group), nullptr, groupArtwork(imported, group)));
        }
        SongGrouping::sortByName(artists);
        m_allArtists = std::move(artists);
    }
    return *m_allArtists;
}

const QList<Album> &LyraboxViewModel::webDAVAlbums() const
{
    if (!m_webDAVAlbums) {
        // Unlike allAlbums, no library names are merged or skipped, and the id hashes the raw key,
        // so the untagged group's id comes from the empty text while its name shows the fallback.
        const QList<Song> songs = m_services.webDAVService ? m_services.webDAVService->songs() : QList<Song>();
        QList<Album> albums;
        for (const SongGrouping::Group &group : SongGrouping::groupBy(songs, &Song::album)) {
            const Song &first = songs.at(group.songs.constFirst());
            // The cover is the first song's own artwork, even when a later song in the group has
            // one.
            albums.append(Album(derivedId(QStringLiteral("webdav_album_"), group.key),
                                shownName(group.key, FallbackNames::album()), first.artist(), group.songs.size(), 0,
                                nullptr, first.embeddedArtwork()));
        }
        SongGrouping::sortByName(albums);
        m_webDAVAlbums = std::move(albums);
    }
    return *m_webDAVAlbums;
}

const QList<Artist> &LyraboxViewModel::webDAVArtists() const
{
    if (!m_webDAVArtists) {
        const QList<Song> songs = m_services.webDAVService ? m_services.webDAVService->songs() : QList<Song>();
        QList<Artist> artists;
        for (const SongGrouping::Group &group : SongGrouping::groupBy(songs, &Song::artist)) {
            artists.append(Artist(derivedId(QStringLiteral("webdav_artist_"), group.key),
                                  shownName(group.key, FallbackNames::artist()), group.songs.size(),
                                  albumCount(songs, group), nullptr,
                                  songs.at(group.songs.constFirst()).embeddedArtwork()));
        }
        SongGrouping::sortByName(artists);
        m_webDAVArtists = std::move(artists);
    }
    return *m_webDAVArtists;
}

QList<Song> LyraboxViewModel::getSongsForAlbum(const Album &album) const
{
    QList<Song> songs;
    for (const Song &song : allSongs()) {
        // A song joins by album text or by album id, so songs from several sources with the same
        // album text all land on one page.
        if (matchesFallback(song.album(), album.name(), FallbackNames::album()) || song.albumId() == album.id())
            songs.append(song);
    }
    // A stable sort keeps allSongs order among songs with equal track numbers.
    std::stable_sort(songs.begin(), songs.end(),
                     [](const Song &a, const Song &b) { return a.trackNumber() < b.trackNumber(); });
    return songs;
}

QList<Song> LyraboxViewModel::getSongsForArtist(const Artist &artist) const
{
    QList<Song> songs;
    for (const Song &song : allSongs()) {
        // Artists are matched by name only; there is no id rule as for albums.
        if (matchesFallback(song.artist(), artist.name(), FallbackNames::artist()))
            songs.append(song);
    }
    return songs;
}

QList<Album> LyraboxViewModel::getAlbumsForArtist(const Artist &artist) const
{
    QList<Album> albums;
    // Filters on the album's artist field, so an album whose artist text differs from the page's
    // name is left out even if some of its songs match.
    for (const Album &album : allAlbums()) {
        if (matchesFallback(album.artist(), artist.name(), FallbackNames::artist()))
            albums.append(album);
    }
    return albums;
}

// ---- actions

void LyraboxViewModel::refreshUI()
{
    setUiRefreshToken(QUuid::createUuid());
}

QFuture<void> LyraboxViewModel::refreshAllData()
{
    // QPromise cannot be copied, and the std::function handlers must be copyable, so the promise
    // is shared between them.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // The library load is awaited, the import rescan is only started, then the WebDAV scan is
    // awaited before the new token and the finish.
    whenFinished(m_services.mediaLibrary.loadLibrary(), this, [this, promise] {
        m_services.importService.rescan();
        whenFinished(scanAllWebDAV(), this, [this, promise] {
            refreshUI();
            promise->finish();
        });
    });
    return promise->future();
}

void LyraboxViewModel::playSong(const Song &song)
{
    // The queue is the whole merged song list in allSongs order.
    m_services.audioPlayer.playSong(song, allSongs());
}

void LyraboxViewModel::playSongFromAlbum(const Song &song, const Album &album)
{
    m_services.audioPlayer.playSong(song, getSongsForAlbum(album));
}

void LyraboxViewModel::playSongFromArtist(const Song &song, const Artist &artist)
{
    m_services.audioPlayer.playSong(song, getSongsForArtist(artist));
}

void LyraboxViewModel::playWebDAVSong(const Song &song)
{
    m_services.audioPlayer.playSong(song, m_services.webDAVService ? m_services.webDAVService->songs() : QList<Song>{});
}

void LyraboxViewModel::playOnlineSong(const OnlineSong &song)
{
    const OnlineMusicService *online = m_services.onlineMusicService;
    // Without an online service the queue is empty.
    m_services.audioPlayer.playOnlineSong(song, online ? online->searchResults() : QList<OnlineSong>{});
}

void LyraboxViewModel::playOnlineSongs(const QList<OnlineSong> &songs, const OnlineSong &startWith)
{
    m_services.audioPlayer.playOnlineSong(startWith, songs);
}

void LyraboxViewModel::searchOnline()
{
    if (m_services.onlineMusicService)
        m_services.onlineMusicService->search(m_searchQuery, m_selectedPlatform);
}

void LyraboxViewModel::togglePlayPause()
{
    m_services.audioPlayer.togglePlayPause();
}

void LyraboxViewModel::next()
{
    m_services.audioPlayer.next();
}

void LyraboxViewModel::previous()
{
    m_services.audioPlayer.previous();
}

void LyraboxViewModel::seek(double fraction)
{
    // The fraction scales the player's duration, e.g. 0.25 of 200 seeks to 50.
    m_services.audioPlayer.seek(fraction * m_services.audioPlayer.duration());
}

QList<Song> LyraboxViewModel::searchLocal(const QString &query) const
{
    // An explicit argument wins over the stored query; for example searchLocal("") with
    // searchQuery "rain" searches "rain".
    const QString effective = query.isEmpty() ? m_searchQuery : query;
    if (effective.isEmpty())
        return allSongs();
    // Both sides are lower-cased, so "love" matches the title "Lovesong".
    const QString needle = effective.toLower();
    QList<Song> found;
    for (const Song &song : allSongs()) {
        if (song.title().toLower().contains(needle) || song.artist().toLower().contains(needle)
            || song.album().toLower().contains(needle))
            found.append(song);
    }
    return found;
}

QFuture<void> LyraboxViewModel::scanAllWebDAV()
{
    // Without a WebDAV source an already finished future is returned, so refreshAllData goes
    // straight on to the new token.
    return m_services.webDAVService ? m_services.webDAVService->scanAllConfigs() : finishedFuture();
}

void LyraboxViewModel::createPlaylist(const QString &name, PlaylistType type)
{
    // The new playlist is created with an empty second argument.
    m_services.playlistService.createPlaylist(name, QString(), type);
}

void LyraboxViewModel::addToPlaylist(const Song &song, const Playlist &playlist)
{
    m_services.playlistService.addSong(song, playlist);
}

void LyraboxViewModel::addOnlineToPlaylist(const OnlineSong &song, const Playlist &playlist)
{
    m_services.playlistService.addOnlineSong(song, playlist);
}
