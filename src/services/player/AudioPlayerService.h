#pragma once

#include "models/OnlineSong.h"
#include "models/Song.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/MediaPlayer.h"
#include "platform/mpris/NowPlayingCenter.h"
#include "services/player/AudioLevelSimulator.h"
#include "services/player/NowPlayingArtworkLoader.h"
#include "services/player/ImportedSongLookup.h"
#include "services/player/InterruptionRule.h"
#include "services/player/PlayMode.h"
#include "services/player/PlaybackSnapshotStore.h"
#include "services/player/QueueNavigator.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AnimationClock;
class ByteSource;
class DefaultsStore;
class EqualizerRoad;
class EqualizerService;
class QNetworkAccessManager;

// The one player of the application: the queues, the current song, the play mode, the transport
// and what the screens and the desktop's media controls show.
//
// It decides; the media player only plays. Queue order, play modes and the end of a track come
// from QueueNavigator, seek clamping from SeekRule, the resume point from PlaybackSnapshotStore,
// the level bars from AudioLevelSimulator. Which road a song takes is decided in playSong() and
// playURL(): a local file goes to the equalizer engine (EqualizerRoad) while the equalizer is
// switched on, and moves between the roads at its position when the switch changes; other local
// files and plain stream addresses go to the media player; the WebDAV, Subsonic and online roads
// are classes of their own that plug in through the hooks below and play through the road entry
// (playLocalFile(), playByteStream()).
//
// Neither road opens a file on the main thread: a song starts at once and its duration is
// published when its decode thread has opened it (a long MP3 without a length header is read
// whole first); a song moving to the equalizer engine stays on the media player until the engine
// has opened it. Whatever a newer song replaced never reaches the player.
//
// Main thread only: the media player, the audio session and the media controls deliver their
// events there. Every published property notifies on every assignment, also of an equal value.
class AudioPlayerService : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setIsPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged)
    // A seek in flight or a network item waiting for its bytes: the seek bar shows it is loading.
    Q_PROPERTY(bool isBuffering READ isBuffering NOTIFY isBufferingChanged)
    Q_PROPERTY(QVariant currentSong READ currentSongValue NOTIFY currentSongChanged)
    Q_PROPERTY(QVariant currentOnlineSong READ currentOnlineSongValue NOTIFY currentOnlineSongChanged)
    Q_PROPERTY(double currentTime READ currentTime WRITE setCurrentTime NOTIFY currentTimeChanged) // seconds
    Q_PROPERTY(double duration READ duration WRITE setDuration NOTIFY durationChanged) // seconds, 0 = unknown
    Q_PROPERTY(PlayModes::PlayMode playMode READ playMode WRITE setPlayMode NOTIFY playModeChanged)
    Q_PROPERTY(float volume READ volume WRITE setVolume NOTIFY volumeChanged) // 0…1
    Q_PROPERTY(QByteArray outputDevice READ outputDevice WRITE setOutputDevice NOTIFY outputDeviceChanged) // empty = default
    Q_PROPERTY(QString playError READ playErrorText NOTIFY playErrorChanged) // empty = no error
    Q_PROPERTY(QList<double> audioLevels READ audioLevels NOTIFY audioLevelsChanged)
    Q_PROPERTY(QList<Song> queue READ queue WRITE setQueue NOTIFY queueChanged)
    Q_PROPERTY(QList<OnlineSong> onlineQueue READ onlineQueue WRITE setOnlineQueue NOTIFY onlineQueueChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)

public:
    struct Dependencies
    {
        DefaultsStore *defaults = nullptr;
        QNetworkAccessManager *network = nullptr;
        ImportedSongLookup importedSongs;
        MediaPlayer::SinkFactory sinkFactory;
        // Where the covers for the media controls are kept.
        QString artworkCacheDirectory;
        // The cover the music library holds for one of its songs; called on a pool thread.
        std::function<std::optional<QImage>(const Song &song)> libraryArtwork;
        std::function<QDateTime()> clock;
        QueueNavigator::RandomIndex randomIndex;
        AudioLevelSimulator::Noise levelNoise;
        std::chrono::milliseconds timeObserverInterval{250};
        // The beat the level bars step on while playing; none: a clock of the player's own.
        AnimationClock *animationClock = nullptr;
        // The equalizer whose engine plays local files while it is switched on; none: never.
        EqualizerService *equalizer = nullptr;
        std::chrono::milliseconds equalizerPositionInterval{250};
        // Off: the last playback state is restored when restoreLastPlaybackState() is called (the
        // shared player waits for the import store's index).
        bool restoresAtCreation = true;
        // The artwork of a music-library song's album, shown when its own file has none; called
        // on the main thread.
        NowPlayingArtworkLoader::AlbumArtworkLookup albumArtwork;
        // The address of an online song's cover, asked of the catalogue's settings; none: online
        // songs show no cover in the media controls.
        std::function<std::optional<QUrl>(const OnlineSong &song)> onlineCoverURL;
    };

    // The hooks the other roads plug into. Until one is set, its songs are not played.
    struct Roads
    {
        // Plays a WebDAV song: one whose address carries a user and a password, or a WebDAV song
        // that lost its address (its server's password could not be read).
        std::function<void(const Song &song)> playWebDAVSong;
        // Plays an online song with its queue.
        std::function<void(const OnlineSong &song, const QList<OnlineSong> &queue)> playOnlineSong;
    };

    explicit AudioPlayerService(Dependencies dependencies, QObject *parent = nullptr);
    ~AudioPlayerService() override;

    static AudioPlayerService &shared();

    void setRoads(Roads roads);
    NowPlayingCenter &nowPlayingCenter() { return *m_nowPlayingCenter; }
    AudioSession &audioSession() { return *m_audioSession; }

    // The "audioQuality" setting, "320k" when it holds no text.
    QString audioQuality() const;

    // Published state.
    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool value);
    bool isLoading() const { return m_isLoading; }
    void setIsLoading(bool value);
    bool isBuffering() const { return m_isBuffering; }
    const std::optional<Song> &currentSong() const { return m_currentSong; }
    void setCurrentSong(const std::optional<Song> &song);
    const std::optional<OnlineSong> &currentOnlineSong() const { return m_currentOnlineSong; }
    void setCurrentOnlineSong(const std::optional<OnlineSong> &song);
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double seconds);
    double duration() const { return m_duration; }
    void setDuration(double seconds);
    PlayMode playMode() const { return m_playMode; }
    void setPlayMode(PlayMode mode);
    float volume() const { return m_volume; }
    // Publishes the volume and hands it to the road in use (no clamping).
    Q_INVOKABLE void setVolume(float volume);
    // The output device the user chose for both roads, by its id (empty: the desktop's default
    // output). What plays moves there at once, at its position and in its playing state. While
    // the device is away the roads play to the default output, and they go back to it when it
    // returns (AudioSession::playbackOutput()).
    const QByteArray &outputDevice() const { return m_outputDevice; }
    void setOutputDevice(const QByteArray &deviceId);
    const std::optional<QString> &playError() const { return m_playError; }
    void setPlayError(const std::optional<QString> &error);
    const QList<double> &audioLevels() const { return m_audioLevels; }
    const QList<Song> &queue() const { return m_queue; }
    void setQueue(const QList<Song> &queue);
    const QList<OnlineSong> &onlineQueue() const { return m_onlineQueue; }
    void setOnlineQueue(const QList<OnlineSong> &queue);
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);

    // Play entry: makes the song current, takes a non-empty list as the queue, picks the road.
    Q_INVOKABLE void playSong(const Song &song, const QList<Song> &queue = {});
    // Puts the song into the queue right after the current one, moving it there when the queue
    // already holds it; the current song itself stays where it is. Plays nothing.
    Q_INVOKABLE void playNext(const Song &song);
    // Play entry of an online song: hands it and its queue to the online road.
    void playOnlineSong(const OnlineSong &song, const QList<OnlineSong> &queue = {});

    // The road entry. A road (WebDAV, Subsonic, online) first makes its song current
    // (setCurrentSong() or setCurrentOnlineSong(), with the queue it belongs to), manages
    // isLoading and its own errors before it has something to play, and then hands over one of:
    //
    // - a file on this machine (a download-cache entry): playLocalFile(path). It plays exactly as a
    //   local song does, through the equalizer engine while the equalizer is switched on;
    // - bytes its own network code fetches: playByteStream({source, feeder, expectedDuration}).
    //   The source is usually a GrowingFileByteSource reading the file the feeder downloads into
    //   (NetworkAudioStream is such a feeder for a plain address). The player owns the
    //   feeder from here on and destroys it when the item is replaced or stopped, which must stop
    //   the download; the decoder is aborted either way.
    //
    // From then on the item is the player's like any other: the same time reports, duration load,
    // seeks, pause and play, snapshot saves, end-of-track rule (next song, repeat, stop) and
    // failure handling (a Chinese playError, not playing). A later call of either entry or of
    // playSong() replaces the item; nothing of the replaced one reaches the player afterwards.
    struct ByteStream
    {
        std::shared_ptr<ByteSource> source;
        // Kept alive for as long as the item plays; may be none.
        std::unique_ptr<QObject> feeder;
        // Seconds shown until the decoder knows the length; 0 = unknown.
        double expectedDuration = 0;
    };
    void playLocalFile(const QString &path);
    void playByteStream(ByteStream stream);
    // Shows the current song anew in the desktop's media controls (a road that filled in its
    // tags or cover calls it after setCurrentSong()).
    void refreshNowPlayingInfo() { updateNowPlayingInfo(); }

    // Transport.
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void togglePlayPause();
    // Pauses and goes back to the start of the current song; the media controls show "Stopped"
    // until the next play, which starts the song from its beginning.
    Q_INVOKABLE void stop();
    // Seconds; clamped into the item, a target at its end follows the end-of-track rule.
    Q_INVOKABLE void seek(double seconds);

    // Queue navigation.
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void togglePlayMode();
    Q_INVOKABLE void endCurrentTrack();

    // Level bars.
    void startAudioLevelSimulation();
    void stopAudioLevelSimulation();

    // Makes the last saved song current again, paused at its position (on the equalizer's engine
    // while the equalizer is on), with the imported songs as its queue when it is one of them.
    // Once, at start.
    void restoreLastPlaybackState();

    // Saves the resume point now: the shell calls it when the window is hidden or minimised and
    // when the application quits.
    Q_INVOKABLE void persistPlaybackSnapshot();
    // On quit, after the resume point is saved: playback stops, the stream of the current song is
    // dropped and both engines close their output, so no audio thread outlives the application.
    void shutDownAudio();

signals:
    void isPlayingChanged();
    void isLoadingChanged();
    void isBufferingChanged();
    void currentSongChanged();
    void currentOnlineSongChanged();
    void currentTimeChanged();
    void durationChanged();
    void playModeChanged();
    void volumeChanged();
    void outputDeviceChanged();
    void playErrorChanged();
    void audioLevelsChanged();
    void queueChanged();
    void onlineQueueChanged();
    void currentIndexChanged();

private:
    QVariant currentSongValue() const;
    QVariant currentOnlineSongValue() const;
    QString playErrorText() const { return m_playError.value_or(QString()); }
    void setAudioLevels(const QList<double> &levels);
    // isBuffering worked out anew from the seek in flight and the media player's waiting.
    bool bufferingNow() const;
    void updateIsBuffering();

    void setupRemoteCommandCenter();
    void setupInterruptionObservers();
    void playURL(const QUrl &url);
    void startMediaPlayerItem(const QUrl &url);
    void installMediaPlayerItem(const QUrl &url);
    void installMediaPlayerItem(std::shared_ptr<ByteSource> source, std::unique_ptr<QObject> feeder);
    void beginMediaPlayerItem(std::unique_ptr<QObject> feeder);
    void finishMediaPlayerItem();
    void playMediaPlayerItem();
    void leaveMediaPlayerRoad();
    void onItemStatusChanged(MediaPlayer::ItemStatus status);
    void reportPlaybackFailure(const QString &reason);
    void onDurationLoaded(double seconds);
    void onTimeObserved(double seconds);
    void onItemDidPlayToEnd();
    void syncIsPlayingWithPlayer();
    void handleRouteChange(AudioSession::RouteChangeReason reason);
    // An interruption of the sound (a call took the output): at its beginning the road is paused,
    // as the server asks; at its end it plays again if it was playing when it began.
    void handleInterruption(AudioSession::InterruptionType type, bool shouldResume);
    void completeSeek(bool finished, quint64 item, quint64 seekSerial);
    void playerDidFinishPlaying();
    void moveInQueue(bool forward);
    void replayCurrentItem();
    int activeQueueLength() const;
    void updateAudioLevels();
    void updateNowPlayingInfo();
    std::optional<QUrl> nowPlayingArtwork();
    std::optional<PlaybackSnapshot> snapshotNow() const;
    void persistPlaybackState(bool force);
    void preparePlayerForResume(const QUrl &url, double position);

    // The equalizer road.
    bool usingEqualizerEngine() const;
    void setupEqualizerObserver();
    void onEqualizerStateChanged();
    void switchToEqualizerEngine(const QUrl &url, double position);
    void completeSwitchToEqualizerEngine();
    void switchToAVPlayer(const QUrl &url, double position, bool shouldPlay);
    void playWithEqualizerEngine(const QUrl &url);
    void onEqualizerLengthKnown(double seconds);
    void onEqualizerStartFailed(const QUrl &url, const QString &errorText);
    void playURLWithAVPlayer(const QUrl &url);
    void stopEqualizerEngine();
    void onEqualizerPosition(double seconds);
    void seekOnEqualizerEngine(double seconds);

    // Immutable after construction.
    Dependencies m_dependencies;
    Roads m_roads;
    QueueNavigator m_navigator;
    PlaybackSnapshotStore m_snapshots;

    // Published.
    bool m_isPlaying = false;
    bool m_isLoading = false;
    bool m_isBuffering = false;
    std::optional<Song> m_currentSong;
    std::optional<OnlineSong> m_currentOnlineSong;
    double m_currentTime = 0;
    double m_duration = 0;
    PlayMode m_playMode = PlayMode::Sequential;
    float m_volume = 1.0f;
    QByteArray m_outputDevice;
    std::optional<QString> m_playError;
    QList<double> m_audioLevels = AudioLevelSimulator::initialLevels();
    QList<Song> m_queue;
    QList<OnlineSong> m_onlineQueue;
    int m_currentIndex = 0;

    // The media-player road.
    MediaPlayer *m_player = nullptr;
    // What fetches the bytes of the current item (a NetworkAudioStream or a road's own); none for
    // a local file.
    std::unique_ptr<QObject> m_feeder;
    // Counts the items handed to the media player; events of an item that is no longer current
    // (an end notice, a seek completion) are dropped by comparing it.
    quint64 m_item = 0;
    bool m_hasPlayer = false;
    bool m_timeObserverInstalled = false;
    bool m_endObserverInstalled = false;
    // The resume prepares its item quietly; every other item announces its loaded duration.
    bool m_announceDuration = true;
    quint64 m_seekSerial = 0;
    bool m_isSeeking = false;
    // Whether the seek in flight goes on playing when it lands: playing when it was asked for,
    // unless the user paused meanwhile.
    bool m_resumeAfterSeek = false;
    // The last song of the queue ended and stopped there: play starts it again from its start.
    bool m_stoppedAtQueueEnd = false;
    InterruptionRule m_interruption;
    // Stopped by the user since the last play.
    bool m_isStopped = false;

    // The equalizer road; none without an equalizer.
    EqualizerRoad *m_equalizerRoad = nullptr;

    // The clock of a player made without one.
    std::unique_ptr<AnimationClock> m_ownAnimationClock;
    // Steps the level bars while playing; it stands still, and the bars keep their last levels,
    // while the window is away.
    AnimationClock &m_animationClock;
    AudioLevelSimulator m_levels;
    NowPlayingCenter *m_nowPlayingCenter;
    AudioSession *m_audioSession = nullptr;
    NowPlayingArtworkLoader *m_artwork;
};
