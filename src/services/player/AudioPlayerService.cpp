#include "services/player/AudioPlayerService.h"

#include "models/FallbackNames.h"
#include "platform/AnimationClock.h"
#include "platform/DecimalText.h"
#include "platform/DefaultsStore.h"
#include "platform/LogCategories.h"
#include "platform/SharedInstance.h"
#include "platform/audio/AudioSink.h"
#include "platform/audio/NetworkAudioStream.h"
#include "services/equalizer/EqualizerService.h"
#include "services/player/EqualizerRoad.h"
#include "services/player/NowPlayingArtworkLoader.h"
#include "services/player/SeekRule.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The names a song without tags carries, and empty ones, are no artist or album to show on the
// desktop.
std::optional<QString> shownName(const QString &name, const QString &placeholder)
{
    if (name.isEmpty() || name == placeholder)
        return std::nullopt;
    return name;
}

// A per-process random seed, so the album id of a song rebuilt from a resume point never matches
// the stable album ids of imported songs.
size_t albumHashSeed()
{
    static const size_t seed = size_t(QRandomGenerator::global()->generate64());
    return seed;
}

} // namespace

AudioPlayerService::AudioPlayerService(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_navigator(m_dependencies.randomIndex)
    , m_snapshots(*m_dependencies.defaults, m_dependencies.clock)
    , m_ownAnimationClock(m_dependencies.animationClock ? nullptr : std::make_unique<AnimationClock>())
    , m_animationClock(m_dependencies.animationClock ? *m_dependencies.animationClock : *m_ownAnimationClock)
    , m_levels(m_dependencies.levelNoise)
    , m_nowPlayingCenter(new NowPlayingCenter(this))
    , m_artwork(new NowPlayingArtworkLoader(
          *m_dependencies.network, m_dependencies.artworkCacheDirectory, m_dependencies.libraryArtwork,
          [this](const Song &song) -> std::optional<QUrl> {
              const auto &lookup = m_dependencies.importedSongs.artworkFileURL;
              return lookup ? lookup(song.id()) : std::nullopt;
          },
          m_dependencies.albumArtwork, this))
{
    m_player = new MediaPlayer(m_dependencies.sinkFactory ? m_dependencies.sinkFactory : &AudioSink::create, this);
    m_player->setPeriodicInterval(m_dependencies.timeObserverInterval);
    connect(m_player, &MediaPlayer::itemStatusChanged, this, &AudioPlayerService::onItemStatusChanged);
    connect(m_player, &MediaPlayer::itemDurationLoaded, this, &AudioPlayerService::onDurationLoaded);
    connect(m_player, &MediaPlayer::periodicTimeObserved, this, &AudioPlayerService::onTimeObserved);
    connect(m_player, &MediaPlayer::itemDidPlayToEndTime, this, &AudioPlayerService::onItemDidPlayToEnd);
    connect(m_player, &MediaPlayer::timeControlStatusChanged, this, &AudioPlayerService::syncIsPlayingWithPlayer);
    connect(m_player, &MediaPlayer::rateChanged, this, &AudioPlayerService::syncIsPlayingWithPlayer);
    connect(m_artwork, &NowPlayingArtworkLoader::artworkReady, this, [this](const QString &key, const QUrl &file) {
        const bool current = (m_currentSong && m_currentSong->id() == key)
            || (!m_currentSong && m_currentOnlineSong && NowPlayingArtworkLoader::keyOf(*m_currentOnlineSong) == key);
        if (current)
            m_nowPlayingCenter->setArtworkFile(file);
    });

    m_audioSession = new AudioSession(this);
    setupRemoteCommandCenter();
    setupInterruptionObservers();
    setupEqualizerObserver();
    if (m_dependencies.restoresAtCreation)
        restoreLastPlaybackState();
}

AudioPlayerService::~AudioPlayerService() = default;

AudioPlayerService &AudioPlayerService::shared()
{
    return SharedInstance<AudioPlayerService>::current();
}

void AudioPlayerService::setRoads(Roads roads)
{
    m_roads = std::move(roads);
}

QString AudioPlayerService::audioQuality() const
{
    return m_dependencies.defaults->stringValue(QStringLiteral("audioQuality")).value_or(QStringLiteral("320k"));
}

void AudioPlayerService::setIsPlaying(bool value)
{
    m_isPlaying = value;
    emit isPlayingChanged();
}

void AudioPlayerService::setIsLoading(bool value)
{
    m_isLoading = value;
    emit isLoadingChanged();
}

void AudioPlayerService::setCurrentSong(const std::optional<Song> &song)
{
    m_currentSong = song;
    emit currentSongChanged();
}

void AudioPlayerService::setCurrentOnlineSong(const std::optional<OnlineSong> &song)
{
    m_currentOnlineSong = song;
    emit currentOnlineSongChanged();
}

void AudioPlayerService::setCurrentTime(double seconds)
{
    m_currentTime = seconds;
    emit currentTimeChanged();
}

void AudioPlayerService::setDuration(double seconds)
{
    m_duration = seconds;
    emit durationChanged();
}

void AudioPlayerService::setPlayMode(PlayMode mode)
{
    m_playMode = mode;
    emit playModeChanged();
}

void AudioPlayerService::setVolume(float volume)
{
    m_volume = volume;
    emit volumeChanged();
    if (m_hasPlayer)
        m_player->setVolume(volume);
    if (usingEqualizerEngine())
        m_equalizerRoad->setVolume(volume);
}

void AudioPlayerService::setOutputDevice(const QByteArray &deviceId)
{
    m_outputDevice = deviceId;
    emit outputDeviceChanged();
    m_audioSession->setChosenOutput(deviceId);
}

void AudioPlayerService::setPlayError(const std::optional<QString> &error)
{
    m_playError = error;
    emit playErrorChanged();
}

bool AudioPlayerService::bufferingNow() const
{
    return !usingEqualizerEngine()
        && (m_isSeeking || m_player->timeControlStatus() == MediaPlayer::TimeControlStatus::WaitingToPlayAtSpecifiedRate);
}

void AudioPlayerService::updateIsBuffering()
{
    m_isBuffering = bufferingNow();
    emit isBufferingChanged();
}

void AudioPlayerService::setAudioLevels(const QList<double> &levels)
{
    m_audioLevels = levels;
    emit audioLevelsChanged();
}

void AudioPlayerService::setQueue(const QList<Song> &queue)
{
    m_queue = queue;
    emit queueChanged();
}

void AudioPlayerService::setOnlineQueue(const QList<OnlineSong> &queue)
{
    m_onlineQueue = queue;
    emit onlineQueueChanged();
}

void AudioPlayerService::setCurrentIndex(int index)
{
    m_currentIndex = index;
    emit currentIndexChanged();
}

QVariant AudioPlayerService::currentSongValue() const
{
    return m_currentSong ? QVariant::fromValue(*m_currentSong) : QVariant();
}

QVariant AudioPlayerService::currentOnlineSongValue() const
{
    return m_currentOnlineSong ? QVariant::fromValue(*m_currentOnlineSong) : QVariant();
}

void AudioPlayerService::setupRemoteCommandCenter()
{
    connect(m_nowPlayingCenter, &NowPlayingCenter::remoteCommand, this, [this](NowPlayingCenter::RemoteCommand command) {
        switch (command) {
        case NowPlayingCenter::RemoteCommand::Play:
            play();
            break;
        case NowPlayingCenter::RemoteCommand::Pause:
            pause();
            break;
        case NowPlayingCenter::RemoteCommand::Stop:
            stop();
            break;
        case NowPlayingCenter::RemoteCommand::TogglePlayPause:
            togglePlayPause();
            break;
        case NowPlayingCenter::RemoteCommand::NextTrack:
            next();
            break;
        case NowPlayingCenter::RemoteCommand::PreviousTrack:
            previous();
            break;
        }
    });
    connect(m_nowPlayingCenter, &NowPlayingCenter::changePlaybackPositionCommand, this, &AudioPlayerService::seek);
    connect(m_nowPlayingCenter, &NowPlayingCenter::changeVolumeCommand, this,
            [this](double volume) { setVolume(float(volume)); });
    connect(this, &AudioPlayerService::volumeChanged, m_nowPlayingCenter,
            [this] { m_nowPlayingCenter->setVolume(m_volume); });
    m_nowPlayingCenter->setVolume(m_volume);
}

void AudioPlayerService::setupInterruptionObservers()
{
    connect(m_audioSession, &AudioSession::routeChanged, this, &AudioPlayerService::handleRouteChange);
    connect(m_audioSession, &AudioSession::playbackOutputChanged, this, [this] {
        const QByteArray &output = m_audioSession->playbackOutput();
        m_player->setOutputDevice(output);
        if (m_dependencies.equalizer)
            m_dependencies.equalizer->setOutputDevice(output);
    });
    connect(m_audioSession, &AudioSession::interruption, this, &AudioPlayerService::handleInterruption);
    // Each road has an output of its own; only the road in use speaks for the player (the other
    // one is paused and has nothing to give up).
    connect(m_player, &MediaPlayer::serverRequested, this, [this](ServerRequest request) {
        if (!usingEqualizerEngine())
            m_audioSession->takeServerRequest(request);
    });
    if (EqualizerService *equalizer = m_dependencies.equalizer) {
        connect(equalizer, &EqualizerService::serverRequested, this, [this](ServerRequest request) {
            if (usingEqualizerEngine())
                m_audioSession->takeServerRequest(request);
        });
    }
}

void AudioPlayerService::playNext(const Song &song)
{
    if (m_currentSong && *m_currentSong == song)
        return;
    // A current song outside any queue (a lone restored song) becomes the queue's first entry.
    QList<Song> queue = m_queue.isEmpty() && m_currentSong ? QList<Song>{*m_currentSong} : m_queue;
    int current = queue.isEmpty() ? -1 : std::clamp(m_currentIndex, 0, int(queue.size()) - 1);
    const qsizetype existing = queue.indexOf(song);
    if (existing >= 0) {
        queue.removeAt(existing);
        if (existing < current)
            --current;
    }
    queue.insert(current + 1, song);
    setQueue(queue);
    setCurrentIndex(std::max(current, 0));
}

void AudioPlayerService::playSong(const Song &song, const QList<Song> &queue)
{
    setCurrentSong(song);
    setCurrentOnlineSong(std::nullopt);
    if (!queue.isEmpty()) {
        setQueue(queue);
        setCurrentIndex(std::max<int>(0, int(queue.indexOf(song))));
    }
    const bool webDAVWithoutAddress = !song.assetURL() && song.id().startsWith(QStringLiteral("webdav_"));
    if (!song.assetURL() && !webDAVWithoutAddress) {
        qCInfo(lcPlayer).noquote() << QStringLiteral("No asset URL for song");
        return;
    }
    if (webDAVWithoutAddress || (!song.assetURL()->userName().isEmpty() && !song.assetURL()->password().isEmpty())) {
        stopEqualizerEngine();
        if (m_roads.playWebDAVSong)
            m_roads.playWebDAVSong(song);
        else
            setPlayError(QStringLiteral("无法创建流式播放资源"));
        return;
    }
    playURL(*song.assetURL());
}

void AudioPlayerService::playURL(const QUrl &url)
{
    m_isStopped = false;
    stopEqualizerEngine();
    const bool equalizerOn = m_dependencies.equalizer && m_dependencies.equalizer->isEnabled();
    qCInfo(lcPlayer).noquote() << QStringLiteral("🔍 播放检查: isFileURL=%1, EQ启用=%2, URL=%3")
            .arg(boolText(url.isLocalFile()), boolText(equalizerOn),
                 url.scheme().isEmpty() ? QStringLiteral("nil") : url.scheme());
    if (url.isLocalFile() && equalizerOn) {
        playWithEqualizerEngine(url);
        return;
    }
    m_timeObserverInstalled = false;
    m_endObserverInstalled = false;
    qCInfo(lcPlayer).noquote() << QStringLiteral("▶️ 播放: ") + url.fileName();
    startMediaPlayerItem(url);
    if (!url.isLocalFile() && m_currentSong && m_currentSong->duration() > 0)
        setDuration(m_currentSong->duration());
    playMediaPlayerItem();
}

void AudioPlayerService::playLocalFile(const QString &path)
{
    playURL(QUrl::fromLocalFile(path));
}

void AudioPlayerService::playByteStream(ByteStream stream)
{
    stopEqualizerEngine();
    installMediaPlayerItem(std::move(stream.source), std::move(stream.feeder));
    setCurrentTime(0);
    setDuration(stream.expectedDuration > 0 ? stream.expectedDuration : 0);
    playMediaPlayerItem();
}

void AudioPlayerService::playMediaPlayerItem()
{
    m_player->play();
    setIsPlaying(true);
    startAudioLevelSimulation();
    updateNowPlayingInfo();
}

void AudioPlayerService::startMediaPlayerItem(const QUrl &url)
{
    installMediaPlayerItem(url);
    setCurrentTime(0);
    setDuration(0);
}

void AudioPlayerService::installMediaPlayerItem(const QUrl &url)
{
    if (!url.isLocalFile()) {
        auto stream = std::make_unique<NetworkAudioStream>(*m_dependencies.network, url);
        std::shared_ptr<ByteSource> buffer = stream->source();
        installMediaPlayerItem(std::move(buffer), std::move(stream));
        return;
    }
    beginMediaPlayerItem(nullptr);
    m_player->replaceCurrentItem(url.toLocalFile());
    finishMediaPlayerItem();
}

void AudioPlayerService::installMediaPlayerItem(std::shared_ptr<ByteSource> source, std::unique_ptr<QObject> feeder)
{
    beginMediaPlayerItem(std::move(feeder));
    m_player->replaceCurrentItem(std::move(source));
    finishMediaPlayerItem();
}

void AudioPlayerService::beginMediaPlayerItem(std::unique_ptr<QObject> feeder)
{
    ++m_item;
    // A new item has no seek in flight and has not ended.
    m_isSeeking = false;
    m_stoppedAtQueueEnd = false;
    m_announceDuration = true;
    if (m_isBuffering)
        updateIsBuffering();
    // The previous download stops before its decoder is joined, so that join never waits on it.
    m_feeder = std::move(feeder);
}

// The song goes to the equalizer engine: the media player's item is dropped, so that nothing of
// it (a seek completion that would play it again, a download) acts any more.
void AudioPlayerService::leaveMediaPlayerRoad()
{
    ++m_item;
    m_isSeeking = false;
    m_stoppedAtQueueEnd = false;
    m_feeder.reset();
    m_player->removeCurrentItem();
    m_timeObserverInstalled = false;
    m_endObserverInstalled = false;
}

void AudioPlayerService::finishMediaPlayerItem()
{
    m_hasPlayer = true;
    m_player->setVolume(m_volume);
    m_timeObserverInstalled = true;
    m_endObserverInstalled = true;
}

void AudioPlayerService::onItemStatusChanged(MediaPlayer::ItemStatus status)
{
    switch (status) {
    case MediaPlayer::ItemStatus::Unknown:
        qCInfo(lcPlayer).noquote() << QStringLiteral("⏳ PlayerItem 状态: unknown (加载中...)");
        break;
    case MediaPlayer::ItemStatus::ReadyToPlay:
        qCInfo(lcPlayer).noquote() << QStringLiteral("✅ PlayerItem 状态: readyToPlay");
        break;
    case MediaPlayer::ItemStatus::Failed: {
        const QString reason = m_player->itemErrorText();
        const QString shownReason = reason.isEmpty() ? QStringLiteral("未知错误") : reason;
        qCInfo(lcPlayer).noquote() << QStringLiteral("❌ PlayerItem 状态: failed - ") + shownReason;
        // An item that fails before it opened never yields its length either.
        if (m_announceDuration && !m_player->itemDuration())
            qCInfo(lcPlayer).noquote() << QStringLiteral("Failed to load duration: ") + shownReason;
        reportPlaybackFailure(reason);
        break;
    }
    }
}

// Both roads end a song that cannot be played alike: the reason on screen, not playing, and no
// seek left waiting for it.
void AudioPlayerService::reportPlaybackFailure(const QString &reason)
{
    m_isSeeking = false;
    m_resumeAfterSeek = false;
    // A failure without a reason still tells the user that playback failed.
    setPlayError(reason.isEmpty() ? QStringLiteral("播放失败") : reason);
    setIsPlaying(false);
    stopAudioLevelSimulation();
    updateNowPlayingInfo();
}

void AudioPlayerService::onDurationLoaded(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return;
    setDuration(seconds);
    if (m_announceDuration)
        qCInfo(lcPlayer).noquote() << QStringLiteral("📏 Loaded duration: %1s").arg(seconds);
}

void AudioPlayerService::onTimeObserved(double seconds)
{
    if (!m_timeObserverInstalled || m_isSeeking || !std::isfinite(seconds) || seconds < 0)
        return;
    setCurrentTime(seconds);
    updateNowPlayingInfo();
}

void AudioPlayerService::onItemDidPlayToEnd()
{
    if (m_endObserverInstalled)
        playerDidFinishPlaying();
}

void AudioPlayerService::syncIsPlayingWithPlayer()
{
    if (usingEqualizerEngine())
        setIsPlaying(m_equalizerRoad->isPlaying() && !m_equalizerRoad->isWaitingForOutput());
    else
        setIsPlaying(m_hasPlayer && m_player->timeControlStatus() == MediaPlayer::TimeControlStatus::Playing
                     && m_player->rate() > 0);
    if (!m_isPlaying)
        stopAudioLevelSimulation();
    if (m_isBuffering != bufferingNow())
        updateIsBuffering();
    updateNowPlayingInfo();
    m_snapshots.saveIfDue([this] { return snapshotNow(); });
}

void AudioPlayerService::play()
{
    m_isStopped = false;
    // After the last song ended there is nothing left to play on: the song starts again.
    if (m_stoppedAtQueueEnd) {
        m_stoppedAtQueueEnd = false;
        replayCurrentItem();
        return;
    }
    if (m_isSeeking)
        m_resumeAfterSeek = true;
    if (usingEqualizerEngine())
        m_equalizerRoad->play();
    else if (m_hasPlayer)
        m_player->play();
    syncIsPlayingWithPlayer();
    startAudioLevelSimulation();
    updateNowPlayingInfo();
}

void AudioPlayerService::pause()
{
    m_resumeAfterSeek = false;
    if (usingEqualizerEngine())
        m_equalizerRoad->pause();
    else if (m_hasPlayer)
        m_player->pause();
    setIsPlaying(false);
    stopAudioLevelSimulation();
    updateNowPlayingInfo();
    persistPlaybackState(true);
}

void AudioPlayerService::stop()
{
    pause();
    if (m_currentSong || m_currentOnlineSong)
        seek(0);
    m_isStopped = true;
    updateNowPlayingInfo();
}

void AudioPlayerService::togglePlayPause()
{
    if (m_isPlaying)
        pause();
    else
        play();
}

void AudioPlayerService::seek(double seconds)
{
    if (usingEqualizerEngine()) {
        seekOnEqualizerEngine(seconds);
        return;
    }
    if (!m_hasPlayer || !m_player->hasItem()) {
        qCInfo(lcPlayer).noquote() << QStringLiteral("⚠️ Seek failed: player is nil");
        return;
    }
    double bound = m_duration;
    if (const std::optional<double> itemDuration = m_player->itemDuration()) {
        bound = *itemDuration;
        qCInfo(lcPlayer).noquote() << QStringLiteral("📊 Seekable range: 0s - %1s (duration: %1s)").arg(*itemDuration);
    }
    qCInfo(lcPlayer).noquote() << QStringLiteral("🎯 Seek requested to: %1s, duration: %2s").arg(seconds).arg(m_duration);
    const double target = SeekRule::clampedTarget(seconds, bound);
    const int timescale = m_player->itemSampleRate() > 0 ? m_player->itemSampleRate() : 44100;
    qCInfo(lcPlayer).noquote() << QStringLiteral("🎯 Target CMTime: %1s, timescale: %2").arg(target).arg(timescale);
    // A seek that follows one still in flight keeps what the first one will do when it lands.
    if (!m_isSeeking)
        m_resumeAfterSeek = m_isPlaying;
    m_stoppedAtQueueEnd = false;
    m_isSeeking = true;
    updateIsBuffering();
    setCurrentTime(target);
    m_player->pause();
    const quint64 item = m_item;
    const quint64 serial = ++m_seekSerial;
    m_player->seek(target, 0.5, 0.5, [this, item, serial](bool finished) {
        // The steps run on a later turn of the event loop, as a completion would arrive.
        QMetaObject::invokeMethod(
            this, [this, finished, item, serial] { completeSeek(finished, item, serial); }, Qt::QueuedConnection);
    });
}

void AudioPlayerService::completeSeek(bool finished, quint64 item, quint64 seekSerial)
{
    // Only the last seek asked for lands; the earlier ones it replaced have nothing to do. A
    // completion for an item that has since been replaced has nothing left to act on.
    if (seekSerial != m_seekSerial || item != m_item)
        return;
    m_isSeeking = false;
    updateIsBuffering();
    if (!m_player->hasItem())
        return;
    const double position = m_player->currentTime();
    qCInfo(lcPlayer).noquote() << QStringLiteral("✅ Seek finished: %1, actual position: %2s").arg(boolText(finished)).arg(position);
    if (std::isfinite(position) && position >= 0)
        setCurrentTime(position);
    const double duration = m_duration > 0 ? m_duration : m_player->itemDuration().value_or(0.0);
    if (SeekRule::landedAtEnd(position, duration)) {
        setCurrentTime(0);
        setDuration(0);
        m_timeObserverInstalled = false;
        m_endObserverInstalled = false;
        playerDidFinishPlaying();
        return;
    }
    m_nowPlayingCenter->reportSeek(position);
    if (m_resumeAfterSeek)
        m_player->play();
    updateNowPlayingInfo();
}

int AudioPlayerService::activeQueueLength() const
{
    return int(!m_queue.isEmpty() ? m_queue.size() : m_onlineQueue.size());
}

void AudioPlayerService::moveInQueue(bool forward)
{
    m_isSeeking = false;
    setCurrentTime(0);
    const int count = activeQueueLength();
    if (count == 0)
        return;
    const int index = forward ? m_navigator.nextIndex(m_playMode, m_currentIndex, count)
                              : m_navigator.previousIndex(m_playMode, m_currentIndex, count);
    if (index < 0 || index >= count)
        return;
    setCurrentIndex(index);
    if (!m_queue.isEmpty()) {
        playSong(m_queue.at(index), m_queue);
    } else {
        playOnlineSong(m_onlineQueue.at(index), m_onlineQueue);
    }
}

void AudioPlayerService::playOnlineSong(const OnlineSong &song, const QList<OnlineSong> &queue)
{
    if (m_roads.playOnlineSong)
        m_roads.playOnlineSong(song, queue);
}

void AudioPlayerService::next()
{
    moveInQueue(true);
}

void AudioPlayerService::previous()
{
    if (QueueNavigator::previousRestartsTrack(m_currentTime)) {
        seek(0);
        return;
    }
    moveInQueue(false);
}

void AudioPlayerService::togglePlayMode()
{
    setPlayMode(PlayModes::toggled(m_playMode));
}

void AudioPlayerService::endCurrentTrack()
{
    m_timeObserverInstalled = false;
    m_isSeeking = false;
    if (m_hasPlayer)
        m_player->pause();
    playerDidFinishPlaying();
}

void AudioPlayerService::playerDidFinishPlaying()
{
    m_isSeeking = false;
    setCurrentTime(0);
    setDuration(0);
    switch (QueueNavigator::trackEndAction(m_playMode, m_currentIndex, activeQueueLength())) {
    case QueueNavigator::TrackEndAction::ReplayCurrent:
        replayCurrentItem();
        break;
    case QueueNavigator::TrackEndAction::PlayNext:
        next();
        break;
    case QueueNavigator::TrackEndAction::Stop:
        // The engine would otherwise play on (after an end requested from the screen) while
        // the screen says paused.
        if (usingEqualizerEngine())
            m_equalizerRoad->pause();
        m_stoppedAtQueueEnd = true;
        setIsPlaying(false);
        stopAudioLevelSimulation();
        updateNowPlayingInfo();
        break;
    }
}

void AudioPlayerService::replayCurrentItem()
{
    // The replay is watched like a fresh item: its time is shown, its length published again and
    // its end noticed, so a repeated song goes on repeating.
    if (usingEqualizerEngine()) {
        setDuration(m_equalizerRoad->duration());
    } else if (m_hasPlayer && m_player->hasItem()) {
        m_timeObserverInstalled = true;
        m_endObserverInstalled = true;
        if (const std::optional<double> itemDuration = m_player->itemDuration())
            setDuration(*itemDuration);
    }
    seek(0);
    play();
}

void AudioPlayerService::handleInterruption(AudioSession::InterruptionType type, bool shouldResume)
{
    if (type == AudioSession::InterruptionType::Began) {
        m_interruption.began(m_isPlaying);
        // The server asks for silence: the road pauses as for the user's pause, which publishes
        // it, stops the level bars, tells the desktop and writes the resume point at once.
        pause();
        return;
    }
    if (m_interruption.ended(shouldResume) == InterruptionRule::EndAction::Resume)
        play();
    else
        syncIsPlayingWithPlayer();
}

void AudioPlayerService::handleRouteChange(AudioSession::RouteChangeReason reason)
{
    if (reason == AudioSession::RouteChangeReason::OldDeviceUnavailable)
        pause();
    else
        syncIsPlayingWithPlayer();
}

void AudioPlayerService::startAudioLevelSimulation()
{
    stopAudioLevelSimulation();
    m_animationClock.attach(this, [this] { updateAudioLevels(); });
}

void AudioPlayerService::stopAudioLevelSimulation()
{
    m_animationClock.detach(this);
    setAudioLevels(AudioLevelSimulator::stoppedLevels());
}

void AudioPlayerService::updateAudioLevels()
{
    if (!m_isPlaying) {
        stopAudioLevelSimulation();
        return;
    }
    const double mediaTime = double(m_dependencies.clock().toMSecsSinceEpoch()) / 1000.0;
    setAudioLevels(m_levels.nextLevels(mediaTime));
}

void AudioPlayerService::updateNowPlayingInfo()
{
    NowPlayingInfo info;
    if (m_currentSong) {
        const Song &song = *m_currentSong;
        info.trackKey = song.id();
        info.title = song.title();
        info.artist = shownName(song.artist(), FallbackNames::artist());
        info.album = shownName(song.album(), FallbackNames::album());
        info.playbackDuration = m_duration > 0 ? m_duration : song.duration();
        info.artworkFile = m_artwork->artworkFor(song);
    } else if (m_currentOnlineSong) {
        const OnlineSong &song = *m_currentOnlineSong;
        info.trackKey = NowPlayingArtworkLoader::keyOf(song);
        info.title = song.name();
        info.artist = shownName(song.artist(), FallbackNames::artist());
        info.album = shownName(song.album(), FallbackNames::album());
        info.playbackDuration = m_duration;
        info.artworkFile = m_artwork->artworkFor(
            song, m_dependencies.onlineCoverURL ? m_dependencies.onlineCoverURL(song) : std::nullopt);
    }
    info.elapsedPlaybackTime = m_currentTime;
    info.playbackRate = m_isPlaying ? 1.0 : 0.0;
    info.stopped = m_isStopped;
    m_nowPlayingCenter->setNowPlayingInfo(info);
}

std::optional<PlaybackSnapshot> AudioPlayerService::snapshotNow() const
{
    return PlaybackSnapshot::of(m_currentSong, m_currentTime, m_duration, m_snapshots.now());
}

void AudioPlayerService::persistPlaybackSnapshot()
{
    persistPlaybackState(true);
}

void AudioPlayerService::persistPlaybackState(bool force)
{
    m_snapshots.save(snapshotNow(), force);
}

void AudioPlayerService::restoreLastPlaybackState()
{
    const std::optional<PlaybackSnapshot> snapshot = m_snapshots.load();
    if (!snapshot)
        return;
    const QUrl fileUrl = QUrl::fromLocalFile(snapshot->filePath);
    if (!QFileInfo(snapshot->filePath).isFile())
        return;
    const ImportedSongLookup &store = m_dependencies.importedSongs;
    const std::optional<Song> found =
        store.findImportedSong ? store.findImportedSong(fileUrl, snapshot->songId) : std::nullopt;
    if (found) {
        setCurrentSong(found);
        setCurrentOnlineSong(std::nullopt);
        const QList<Song> songs = store.importedSongs ? store.importedSongs() : QList<Song>{*found};
        setQueue(songs);
        setCurrentIndex(std::max<int>(0, int(songs.indexOf(*found))));
    } else {
        const std::optional<QUrl> artwork =
            store.artworkFileURL ? store.artworkFileURL(snapshot->songId) : std::nullopt;
        // Without the import store's cover the song is taken for the music folder's (a snapshot
        // holds local files only), whose cover is read from the file itself, as while it played.
        Song song(artwork ? Song::Source::Imported : Song::Source::MusicFolder, snapshot->songId, snapshot->title,
                  snapshot->artist, snapshot->album,
                  QStringLiteral("album_") + QString::number(qint64(qHash(snapshot->album, albumHashSeed()))),
                  snapshot->duration, 0, m_snapshots.now(), std::nullopt, fileUrl);
        if (artwork) {
            song.setArtworkURL(artwork);
            QFile file(artwork->toLocalFile());
            if (file.open(QIODevice::ReadOnly))
                song.setArtworkData(file.readAll());
        }
        setCurrentSong(song);
        setCurrentOnlineSong(std::nullopt);
        setQueue({song});
        setOnlineQueue({});
        setCurrentIndex(0);
    }
    // Saved within a moment of its end, the song had played out: play would sound that moment and
    // stop there. It is made ready at its start instead.
    const bool playedOut = SeekRule::landedAtEnd(snapshot->position, snapshot->duration);
    preparePlayerForResume(fileUrl, playedOut ? 0.0 : snapshot->position);
    setIsPlaying(false);
    updateNowPlayingInfo();
}

// With the equalizer on, the song then moves onto its engine, paused where it was, as the switch
// would move it: a resumed song is heard through the equalizer like every other local song.
void AudioPlayerService::preparePlayerForResume(const QUrl &url, double position)
{
    startMediaPlayerItem(url);
    m_announceDuration = false;
    if (position > 0) {
        m_player->seek(position, 0, 0);
        setCurrentTime(position);
    }
    setIsPlaying(false);
    if (m_dependencies.equalizer && m_dependencies.equalizer->isEnabled())
        switchToEqualizerEngine(url, position);
}

bool AudioPlayerService::usingEqualizerEngine() const
{
    return m_equalizerRoad && m_equalizerRoad->isInUse();
}

void AudioPlayerService::setupEqualizerObserver()
{
    EqualizerService *equalizer = m_dependencies.equalizer;
    if (!equalizer)
        return;
    m_equalizerRoad = new EqualizerRoad(*equalizer, m_dependencies.equalizerPositionInterval, this);
    connect(m_equalizerRoad, &EqualizerRoad::positionObserved, this, &AudioPlayerService::onEqualizerPosition);
    connect(m_equalizerRoad, &EqualizerRoad::reachedEnd, this, &AudioPlayerService::playerDidFinishPlaying);
    connect(m_equalizerRoad, &EqualizerRoad::isWaitingForOutputChanged, this,
            &AudioPlayerService::syncIsPlayingWithPlayer);
    connect(m_equalizerRoad, &EqualizerRoad::failed, this, [this](const QString &errorText) {
        qCInfo(lcPlayer).noquote() << QStringLiteral("❌ 均衡器引擎播放失败: ") + errorText;
        reportPlaybackFailure(errorText);
    });
    connect(m_equalizerRoad, &EqualizerRoad::lengthKnown, this, &AudioPlayerService::onEqualizerLengthKnown);
    connect(m_equalizerRoad, &EqualizerRoad::startFailed, this, &AudioPlayerService::onEqualizerStartFailed);
    connect(m_equalizerRoad, &EqualizerRoad::readyToTakeOver, this, &AudioPlayerService::completeSwitchToEqualizerEngine);
    connect(m_equalizerRoad, &EqualizerRoad::takeOverFailed, this, [](const QString &errorText) {
        qCInfo(lcPlayer).noquote() << QStringLiteral("❌ 切换到均衡器引擎失败: ") + errorText;
    });
    // Only later changes of the switch, each on a later turn of the event loop.
    connect(equalizer, &EqualizerService::isEnabledChanged, this, &AudioPlayerService::onEqualizerStateChanged,
            Qt::QueuedConnection);
}

// Each setting of the switch is announced, changed or not, and reaches the player a turn later: the
// switch as it stands now says which road the song takes, not the value each notice carried (off
// then on again before the first notice arrived leaves the song where it plays).
void AudioPlayerService::onEqualizerStateChanged()
{
    const bool isEnabled = m_dependencies.equalizer->isEnabled();
    if (!m_currentSong || !m_currentSong->assetURL() || !m_currentSong->assetURL()->isLocalFile()) {
        qCInfo(lcPlayer).noquote() << QStringLiteral("🎛️ 均衡器状态变化: 非本地文件，无需切换引擎");
        return;
    }
    const QUrl url = *m_currentSong->assetURL();
    const bool shouldPlay = m_isPlaying;
    const double position = m_currentTime;
    qCInfo(lcPlayer).noquote() << QStringLiteral("🎛️ 均衡器状态变化: %1，当前位置: %2s")
            .arg(isEnabled ? QStringLiteral("启用") : QStringLiteral("关闭"), DecimalText::of(position));
    if (m_equalizerRoad->isAwaitingTakeOver()) {
        // Switched off again before the engine could take the song: it stays where it is.
        if (!isEnabled)
            m_equalizerRoad->leave();
        return;
    }
    if (isEnabled && !usingEqualizerEngine())
        switchToEqualizerEngine(url, position);
    else if (!isEnabled && usingEqualizerEngine())
        switchToAVPlayer(url, position, shouldPlay);
}

// The engine opens the file off the main thread; meanwhile the song goes on as it is on the media
// player, which hands over its position and playing state only once the engine is ready.
void AudioPlayerService::switchToEqualizerEngine(const QUrl &url, double position)
{
    qCInfo(lcPlayer).noquote() << QStringLiteral("🎛️ 切换到均衡器引擎，位置: %1s").arg(DecimalText::of(position));
    QString error;
    if (!m_equalizerRoad->prepareTakeOver(url, &error))
        qCInfo(lcPlayer).noquote() << QStringLiteral("❌ 切换到均衡器引擎失败: ") + error;
}

void AudioPlayerService::completeSwitchToEqualizerEngine()
{
    // What the song does now, not what it did when the switch changed: it went on meanwhile.
    const bool shouldPlay = m_isSeeking ? m_resumeAfterSeek : m_isPlaying;
    if (m_hasPlayer)
        m_player->pause();
    m_equalizerRoad->takeOver(m_currentTime, shouldPlay, m_volume);
    leaveMediaPlayerRoad();
    // Pausing the media player published "not playing"; the song goes on, on the engine.
    syncIsPlayingWithPlayer();
    if (m_isPlaying)
        startAudioLevelSimulation();
    qCInfo(lcPlayer).noquote() << QStringLiteral("✅ 已切换到均衡器引擎");
}

void AudioPlayerService::switchToAVPlayer(const QUrl &url, double position, bool shouldPlay)
{
    qCInfo(lcPlayer).noquote() << QStringLiteral("🎛️ 切换回 AVPlayer，位置: %1s").arg(DecimalText::of(position));
    stopEqualizerEngine();
    // The engine's length stays published; the item loads its own quietly.
    installMediaPlayerItem(url);
    m_announceDuration = false;
    // As for any seek, a pause meanwhile wins over the play that was due when it lands.
    m_resumeAfterSeek = shouldPlay;
    const quint64 item = m_item;
    m_player->seek(position, 0, 0, [this, item](bool) {
        if (m_resumeAfterSeek && item == m_item)
            m_player->play();
    });
    qCInfo(lcPlayer).noquote() << QStringLiteral("✅ 已切换回 AVPlayer");
}

// The engine opens the file off the main thread: the song is playing from here on, and its
// length is published once the file is open.
void AudioPlayerService::playWithEqualizerEngine(const QUrl &url)
{
    qCInfo(lcPlayer).noquote() << QStringLiteral("🎛️ 使用均衡器引擎播放: ") + url.fileName();
    leaveMediaPlayerRoad();
    setCurrentTime(0);
    setDuration(0);
    QString error;
    if (!m_equalizerRoad->start(url, m_volume, &error)) {
        onEqualizerStartFailed(url, error);
        return;
    }
    setIsPlaying(true);
    startAudioLevelSimulation();
    updateNowPlayingInfo();
}

void AudioPlayerService::onEqualizerLengthKnown(double seconds)
{
    setDuration(seconds);
    updateNowPlayingInfo();
    qCInfo(lcPlayer).noquote() << QStringLiteral("🎛️ 均衡器引擎播放开始，时长: %1s").arg(DecimalText::of(m_duration));
}

void AudioPlayerService::onEqualizerStartFailed(const QUrl &url, const QString &errorText)
{
    qCInfo(lcPlayer).noquote() << QStringLiteral("❌ 均衡器引擎播放失败: ") + errorText;
    playURLWithAVPlayer(url);
}

void AudioPlayerService::playURLWithAVPlayer(const QUrl &url)
{
    startMediaPlayerItem(url);
    m_announceDuration = false;
    playMediaPlayerItem();
}

void AudioPlayerService::shutDownAudio()
{
    stopEqualizerEngine();
    if (m_dependencies.equalizer)
        m_dependencies.equalizer->closeOutput();
    m_player->closeOutput();
    m_feeder.reset();
}

void AudioPlayerService::stopEqualizerEngine()
{
    // Also abandons a file the engine is still opening for the song that was current.
    if (m_equalizerRoad)
        m_equalizerRoad->leave();
}

void AudioPlayerService::onEqualizerPosition(double seconds)
{
    if (m_isSeeking)
        return;
    setCurrentTime(seconds);
    updateNowPlayingInfo();
}

void AudioPlayerService::seekOnEqualizerEngine(double seconds)
{
    // Clamped as on the media player, and a seek that lands at the end ends the track there too.
    const double length = m_equalizerRoad->duration();
    const double target = SeekRule::clampedTarget(seconds, length);
    m_stoppedAtQueueEnd = false;
    m_isSeeking = true;
    setCurrentTime(target);
    if (SeekRule::landedAtEnd(target, length)) {
        m_isSeeking = false;
        setCurrentTime(0);
        setDuration(0);
        playerDidFinishPlaying();
        return;
    }
    m_equalizerRoad->seek(target);
    m_isSeeking = false;
    m_nowPlayingCenter->reportSeek(target);
    updateNowPlayingInfo();
}
