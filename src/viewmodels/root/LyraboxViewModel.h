#pragma once

#include "models/Album.h"
#include "models/Artist.h"
#include "models/OnlineSong.h"
#include "models/Song.h"
#include "services/library/LibraryCatalog.h"

#include <QFuture>
#include <QObject>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class AudioPlayerService;
class LocalMusicImportService;
class MediaLibraryService;
class OnlineMusicService;
class PlaylistService;
class QJSEngine;
class QQmlEngine;
class ScannedSongSource;

Q_MOC_INCLUDE("services/player/AudioPlayerService.h")

// The application's root view model: owns the merged library catalogue (`catalog()`) and hands the
// shared services to the screens' own view models, which reach the library and the player through
// it. QML reads it only for what the window itself needs: the player (song rows, now playing), the
// media keys' play/pause, previous and next, and whether a song is current (the mini player).
//
// Change notices: `currentSongChanged` when the playing song (local or online) changes,
// `progressChanged` when the elapsed share may have; nothing else of the player reaches a screen
// through here, so a play/pause or a volume step costs the library's screens nothing.
//
// Main thread only. The view model does not own the services; they outlive it.
class LyraboxViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The shared player, for the screens that read it directly (the player's elapsed time and
    // level bars).
    Q_PROPERTY(AudioPlayerService *audioPlayer READ audioPlayerPointer CONSTANT)
    Q_PROPERTY(bool hasCurrentSong READ hasCurrentSong NOTIFY currentSongChanged)

public:
    struct Services
    {
        AudioPlayerService &audioPlayer;
        MediaLibraryService &mediaLibrary;
        PlaylistService &playlistService;
        LocalMusicImportService &importService;
        // The WebDAV client; none gives a library without WebDAV songs.
        ScannedSongSource *webDAVService = nullptr;
        // None where no online catalogue is wired: online searches and plays do nothing.
        OnlineMusicService *onlineMusicService = nullptr;
    };

    // Starts the relays and the first load of the music library.
    explicit LyraboxViewModel(Services services, QObject *parent = nullptr);

    // The instance on the shared services (app/AppServices makes it).
    static LyraboxViewModel &shared();
    // The QML singleton: the shared instance, kept by C++.
    static LyraboxViewModel *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    AudioPlayerService &audioPlayer() const { return m_services.audioPlayer; }
    MediaLibraryService &mediaLibrary() const { return m_services.mediaLibrary; }
    PlaylistService &playlistService() const { return m_services.playlistService; }
    LocalMusicImportService &importService() const { return m_services.importService; }
    OnlineMusicService *onlineMusicService() const { return m_services.onlineMusicService; }
    // The merged library and its typed change notices, for the screens' models to follow.
    LibraryCatalog &catalog() { return m_catalog; }
    const LibraryCatalog &catalog() const { return m_catalog; }

    // Issued anew by each full refresh: screens that must start afresh after one take it as part
    // of their identity.
    const QUuid &uiRefreshToken() const { return m_uiRefreshToken; }

    // Playing-song summaries, read from the player at each call.
    bool hasCurrentSong() const;
    // 0…1, the elapsed share of the current track.
    double progress() const;

    // Issues a new refresh token: every screen keyed by it starts afresh.
    void refreshUI();
    // Reloads the music folder, starts the import rescan (not awaited), scans the WebDAV servers,
    // then issues a new refresh token. The future finishes after the new token.
    QFuture<void> refreshAllData();
    // Plays the song with the whole merged library as the queue.
    void playSong(const Song &song);
    void playSongFromAlbum(const Song &song, const Album &album);
    void playSongFromArtist(const Song &song, const Artist &artist);
    // The online song with the last search's results as the online queue.
    void playOnlineSong(const OnlineSong &song);
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();

signals:
    void uiRefreshTokenChanged();
    // The playing song, local or online, changed: the summaries may read differently.
    void currentSongChanged();
    void progressChanged();

private:
    AudioPlayerService *audioPlayerPointer() const { return &m_services.audioPlayer; }
    QFuture<void> scanAllWebDAV();

    Services m_services;

    // Main thread only.
    QUuid m_uiRefreshToken;
    // Made from m_services, so declared after it.
    LibraryCatalog m_catalog;
};
