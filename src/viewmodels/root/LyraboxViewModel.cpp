/*
 * App-wide view model with one shared instance, handed to QML under C++ ownership. It holds
 * navigation and search state and relays the audio player as song summaries and a clamped progress
 * fraction. Playback actions take their queue from a catalog built over the media library, import
 * and WebDAV services. `refreshAllData` chains library load, import rescan and WebDAV scan, then
 * renews the refresh token that view identities depend on.
 */
#include "viewmodels/root/LyraboxViewModel.h"

#include "platform/SharedInstance.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/MediaLibraryService.h"
#include "services/library/PlaylistService.h"
#include "services/online/OnlineMusicService.h"
#include "services/player/AudioPlayerService.h"
#include "services/webdav/WebDAVService.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

namespace {

// Runs `then` on the context's thread once the future has finished (also when it already has).
void whenFinished(const QFuture<void> &future, QObject *context, std::function<void()> then)
{
    // Parented to the context, so if the context dies first the watcher goes with it and `then`
    // never runs; otherwise it deletes itself after running `then` once.
    auto *watcher = new QFutureWatcher<void>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, then = std::move(then)] {
        watcher->deleteLater();
        then();
    });
    // The future is set only after connecting, so the finished signal cannot be missed.
    watcher->setFuture(future);
}

// Each case with its title, in declaration order.
template <typename Case>
using Titled = std::pair<Case, const char16_t *>;

// A case missing from a table has an empty title, and a text not listed maps to nullopt.
constexpr Titled<LyraboxViewModel::Tab> kTabTitles[] = {
    {LyraboxViewModel::Tab::Library, u"资料库"},
    {LyraboxViewModel::Tab::Online, u"在线"},
    {LyraboxViewModel::Tab::Playlists, u"歌单"},
    {LyraboxViewModel::Tab::Search, u"搜索"},
};

constexpr Titled<LyraboxViewModel::LibrarySection> kSectionTitles[] = {
    {LyraboxViewModel::LibrarySection::Songs, u"歌曲"},
    {LyraboxViewModel::LibrarySection::Albums, u"专辑"},
    {LyraboxViewModel::LibrarySection::Artists, u"艺术家"},
};

template <typename Case, std::size_t N>
QString titleOf(const Titled<Case> (&table)[N], Case value)
{
    // Linear search; the first entry with that case gives the title.
    for (const auto &[entry, title] : table) {
        if (entry == value)
            return QString::fromUtf16(title);
    }
    return QString();
}

template <typename Case, std::size_t N>
std::optional<Case> caseTitled(const Titled<Case> (&table)[N], const QString &title)
{
    for (const auto &[entry, text] : table) {
        if (title == QStringView(text))
            return entry;
    }
    return std::nullopt;
}

QFuture<void> finishedFuture()
{
    // Started and finished at once, so `whenFinished` on it continues without waiting for any
    // work.
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

} // namespace

// The library load starts as soon as the instance exists; its future is not awaited here.
LyraboxViewModel::LyraboxViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_uiRefreshToken(QUuid::createUuid())
    , m_catalog({services.mediaLibrary, services.importService, services.webDAVService})
{
    AudioPlayerService &player = m_services.audioPlayer;
    connect(&player, &AudioPlayerService::currentSongChanged, this, &LyraboxViewModel::currentSongChanged);
    connect(&player, &AudioPlayerService::currentOnlineSongChanged, this, &LyraboxViewModel::currentSongChanged);
    // The summaries read the player at each call: they change with the current song.
    connect(this, &LyraboxViewModel::currentSongChanged, this, &LyraboxViewModel::currentSongTitleChanged);
    connect(this, &LyraboxViewModel::currentSongChanged, this, &LyraboxViewModel::currentArtistChanged);
    // Both time and duration feed the progress fraction, so either change re-emits it.
    connect(&player, &AudioPlayerService::currentTimeChanged, this, &LyraboxViewModel::progressChanged);
    connect(&player, &AudioPlayerService::durationChanged, this, &LyraboxViewModel::progressChanged);
    m_services.mediaLibrary.loadLibrary();
}

LyraboxViewModel &LyraboxViewModel::shared()
{
    return SharedInstance<LyraboxViewModel>::current();
}

LyraboxViewModel *LyraboxViewModel::create(QQmlEngine *, QJSEngine *)
{
    LyraboxViewModel *instance = &shared();
    // CppOwnership keeps the QML engine from deleting the shared instance it did not create.
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

QString LyraboxViewModel::tabTitle(Tab tab)
{
    return titleOf(kTabTitles, tab);
}

std::optional<LyraboxViewModel::Tab> LyraboxViewModel::tabFromTitle(const QString &title)
{
    return caseTitled(kTabTitles, title);
}

QString LyraboxViewModel::librarySectionTitle(LibrarySection section)
{
    return titleOf(kSectionTitles, section);
}

std::optional<LyraboxViewModel::LibrarySection> LyraboxViewModel::librarySectionFromTitle(const QString &title)
{
    return caseTitled(kSectionTitles, title);
}

void LyraboxViewModel::setSelectedTab(Tab tab)
{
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

void LyraboxViewModel::setLibrarySection(LibrarySection section)
{
    m_librarySection = section;
    emit librarySectionChanged();
}

QString LyraboxViewModel::currentSongTitle() const
{
    const AudioPlayerService &player = m_services.audioPlayer;
    // A local song wins over an online one when both are set; "未在播放" when nothing plays.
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

void LyraboxViewModel::refreshUI()
{
    m_uiRefreshToken = QUuid::createUuid();
    emit uiRefreshTokenChanged();
}

bool LyraboxViewModel::hasCurrentSong() const
{
    return m_services.audioPlayer.currentSong() || m_services.audioPlayer.currentOnlineSong();
}

double LyraboxViewModel::progress() const
{
    const double duration = m_services.audioPlayer.duration();
    // Guards against zero, negative, NaN and infinite durations. For example, 30 s of 120 s gives
    // 0.25, and a time past the end clamps to 1.
    if (!std::isfinite(duration) || duration <= 0)
        return 0;
    const double share = m_services.audioPlayer.currentTime() / duration;
    // A NaN or infinite current time would make the share non-finite.
    if (!std::isfinite(share))
        return 0;
    return std::min(std::max(share, 0.0), 1.0);
}

QFuture<void> LyraboxViewModel::refreshAllData()
{
    // Shared so that the promise lives through both nested callbacks; its future finishes only
    // after `refreshUI`, once library, rescan and WebDAV scan have run in that order.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    whenFinished(m_services.mediaLibrary.loadLibrary(), this, [this, promise] {
        // The rescan's result is not awaited; the WebDAV scan starts right after the call returns.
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
    m_services.audioPlayer.playSong(song, m_catalog.allSongs());
}

void LyraboxViewModel::playSongFromAlbum(const Song &song, const Album &album)
{
    m_services.audioPlayer.playSong(song, m_catalog.getSongsForAlbum(album));
}

void LyraboxViewModel::playSongFromArtist(const Song &song, const Artist &artist)
{
    m_services.audioPlayer.playSong(song, m_catalog.getSongsForArtist(artist));
}

void LyraboxViewModel::playOnlineSong(const OnlineSong &song)
{
    const OnlineMusicService *online = m_services.onlineMusicService;
    // Without an online service the song is played with an empty list as its queue.
    m_services.audioPlayer.playOnlineSong(song, online ? online->searchResults() : QList<OnlineSong>{});
}

void LyraboxViewModel::playOnlineSongs(const QList<OnlineSong> &songs, const OnlineSong &startWith)
{
    m_services.audioPlayer.playOnlineSong(startWith, songs);
}

void LyraboxViewModel::playWebDAVSong(const Song &song)
{
    m_services.audioPlayer.playSong(song, m_catalog.webDAVSongs());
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
    // The fraction is of the duration and is not clamped here: 0.5 of a 200 s song seeks to 100.
    m_services.audioPlayer.seek(fraction * m_services.audioPlayer.duration());
}

void LyraboxViewModel::searchOnline()
{
    // The online service is optional; without one the search does nothing.
    if (m_services.onlineMusicService)
        m_services.onlineMusicService->search(m_searchQuery, m_selectedPlatform);
}

QList<Song> LyraboxViewModel::searchLocal(const QString &query) const
{
    // An empty query falls back to the stored search query.
    return m_catalog.searchLocal(query.isEmpty() ? m_searchQuery : query);
}

QFuture<void> LyraboxViewModel::scanAllWebDAV()
{
    // Without a WebDAV service an already finished future is returned, so `refreshAllData` goes
    // straight on.
    return m_services.webDAVService ? m_services.webDAVService->scanAllConfigs() : finishedFuture();
}

void LyraboxViewModel::createPlaylist(const QString &name, PlaylistType type)
{
    // The second argument is always an empty text.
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

