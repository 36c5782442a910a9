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
#include <functional>
#include <memory>

namespace {

// Runs `then` on the context's thread once the future has finished (also when it already has).
void whenFinished(const QFuture<void> &future, QObject *context, std::function<void()> then)
{
    auto *watcher = new QFutureWatcher<void>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, then = std::move(then)] {
        watcher->deleteLater();
        then();
    });
    watcher->setFuture(future);
}

QFuture<void> finishedFuture()
{
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

} // namespace

LyraboxViewModel::LyraboxViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_uiRefreshToken(QUuid::createUuid())
    , m_catalog({services.mediaLibrary, services.importService, services.webDAVService})
{
    AudioPlayerService &player = m_services.audioPlayer;
    connect(&player, &AudioPlayerService::currentSongChanged, this, &LyraboxViewModel::currentSongChanged);
    connect(&player, &AudioPlayerService::currentOnlineSongChanged, this, &LyraboxViewModel::currentSongChanged);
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
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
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
    if (!std::isfinite(duration) || duration <= 0)
        return 0;
    const double share = m_services.audioPlayer.currentTime() / duration;
    if (!std::isfinite(share))
        return 0;
    return std::min(std::max(share, 0.0), 1.0);
}

QFuture<void> LyraboxViewModel::refreshAllData()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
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
    m_services.audioPlayer.playOnlineSong(song, online ? online->searchResults() : QList<OnlineSong>{});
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

QFuture<void> LyraboxViewModel::scanAllWebDAV()
{
    return m_services.webDAVService ? m_services.webDAVService->scanAllConfigs() : finishedFuture();
}

