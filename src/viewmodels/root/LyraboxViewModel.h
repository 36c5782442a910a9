#pragma once

#include "models/Album.h"
#include "models/Artist.h"
#include "models/MusicPlatform.h"
#include "models/OnlineSong.h"
#include "models/Playlist.h"
#include "models/PlaylistType.h"
#include "models/Song.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "services/library/LibraryCatalog.h"

class AudioPlayerService;
class LocalMusicImportService;
class MediaLibraryService;
class OnlineMusicService;
class PlaylistService;
class QJSEngine;
class QQmlEngine;
class ScannedSongSource;

Q_MOC_INCLUDE("services/import/LocalMusicImportService.h")
Q_MOC_INCLUDE("services/library/MediaLibraryService.h")
Q_MOC_INCLUDE("services/library/PlaylistService.h")
Q_MOC_INCLUDE("services/player/AudioPlayerService.h")

// The one object every screen reaches the library and the player through: a façade over the
// shared services that keeps the screens' names. The merged song, album and artist lists and their
// look-ups are the library catalogue's (`catalog()`, with its typed change notices); this object
// forwards to it, summarises the playing song, and forwards playback, refresh, search and playlist
// requests to the services.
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

    // The shared services, for the screens that read them directly (the player's elapsed time and
    // level bars, the import progress, the playlists).
    Q_PROPERTY(AudioPlayerService *audioPlayer READ audioPlayerPointer CONSTANT)
    Q_PROPERTY(MediaLibraryService *mediaLibrary READ mediaLibraryPointer CONSTANT)
    Q_PROPERTY(PlaylistService *playlistService READ playlistServicePointer CONSTANT)
    Q_PROPERTY(LocalMusicImportService *importService READ importServicePointer CONSTANT)

    Q_PROPERTY(Tab selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(bool showNowPlaying READ showNowPlaying WRITE setShowNowPlaying NOTIFY showNowPlayingChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(MusicPlatform selectedPlatform READ selectedPlatform WRITE setSelectedPlatform
                   NOTIFY selectedPlatformChanged)
    // The token in its textual form: screens that must start afresh after a full refresh take it
    // as their identity.
    Q_PROPERTY(QString uiRefreshToken READ uiRefreshTokenText NOTIFY uiRefreshTokenChanged)
    Q_PROPERTY(LibrarySection librarySection READ librarySection WRITE setLibrarySection
                   NOTIFY librarySectionChanged)

    Q_PROPERTY(QString currentSongTitle READ currentSongTitle NOTIFY currentSongChanged)
    Q_PROPERTY(QString currentArtist READ currentArtist NOTIFY currentSongChanged)
    Q_PROPERTY(bool hasCurrentSong READ hasCurrentSong NOTIFY currentSongChanged)
    // 0…1, the elapsed share of the current track.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
    enum class Tab {
        Library,   // 资料库
        Online,    // 在线
        Playlists, // 歌单
        Search,    // 搜索
    };
    Q_ENUM(Tab)

    enum class LibrarySection {
        Songs,   // 歌曲
        Albums,  // 专辑
        Artists, // 艺术家
    };
    Q_ENUM(LibrarySection)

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

    static QString tabTitle(Tab tab);
    static std::optional<Tab> tabFromTitle(const QString &title);
    static QString librarySectionTitle(LibrarySection section);
    static std::optional<LibrarySection> librarySectionFromTitle(const QString &title);

    AudioPlayerService &audioPlayer() const { return m_services.audioPlayer; }
    MediaLibraryService &mediaLibrary() const { return m_services.mediaLibrary; }
    PlaylistService &playlistService() const { return m_services.playlistService; }
    LocalMusicImportService &importService() const { return m_services.importService; }
    ScannedSongSource *webDAVService() const { return m_services.webDAVService; }
    OnlineMusicService *onlineMusicService() const { return m_services.onlineMusicService; }
    // The merged library and its typed change notices, for the screens' models to follow.
    LibraryCatalog &catalog() { return m_catalog; }
    const LibraryCatalog &catalog() const { return m_catalog; }

    Tab selectedTab() const { return m_selectedTab; }
    void setSelectedTab(Tab tab);
    bool showNowPlaying() const { return m_showNowPlaying; }
    void setShowNowPlaying(bool value);
    const QString &searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &query);
    MusicPlatform selectedPlatform() const { return m_selectedPlatform; }
    void setSelectedPlatform(MusicPlatform platform);
    const QUuid &uiRefreshToken() const { return m_uiRefreshToken; }
    void setUiRefreshToken(const QUuid &token);
    LibrarySection librarySection() const { return m_librarySection; }
    void setLibrarySection(LibrarySection section);

    // Playing-song summaries, read from the player at each call.
    QString currentSongTitle() const;
    QString currentArtist() const;
    bool hasCurrentSong() const;
    double progress() const;

    // The catalogue's lists and look-ups, under the names the screens know.
    const QList<Song> &allSongs() const { return m_catalog.allSongs(); }
    QList<Song> localSongs() const { return m_catalog.localSongs(); }
    const QList<Album> &allAlbums() const { return m_catalog.allAlbums(); }
    const QList<Artist> &allArtists() const { return m_catalog.allArtists(); }
    const QList<Album> &webDAVAlbums() const { return m_catalog.webDAVAlbums(); }
    const QList<Artist> &webDAVArtists() const { return m_catalog.webDAVArtists(); }
    QList<Song> getSongsForAlbum(const Album &album) const { return m_catalog.getSongsForAlbum(album); }
    QList<Song> getSongsForArtist(const Artist &artist) const { return m_catalog.getSongsForArtist(artist); }
    QList<Album> getAlbumsForArtist(const Artist &artist) const { return m_catalog.getAlbumsForArtist(artist); }

    // Actions.
    Q_INVOKABLE void refreshUI();
    // Reloads the music folder, starts the import rescan (not awaited), scans the WebDAV servers,
    // then issues a new refresh token. The future finishes after the new token.
    QFuture<void> refreshAllData();
    Q_INVOKABLE void startRefreshAllData() { refreshAllData(); }
    void playSong(const Song &song);
    void playSongFromAlbum(const Song &song, const Album &album);
    void playSongFromArtist(const Song &song, const Artist &artist);
    void playWebDAVSong(const Song &song);
    // The online song with the last search's results as the online queue.
    void playOnlineSong(const OnlineSong &song);
    void playOnlineSongs(const QList<OnlineSong> &songs, const OnlineSong &startWith);
    // Searches the selected platform for searchQuery (20 results); the outcome is the service's.
    Q_INVOKABLE void searchOnline();
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    // Seeks to the share of the track (not clamped here; the player clamps).
    Q_INVOKABLE void seek(double fraction);
    // The catalogue's search for the query, or for searchQuery when the argument is empty.
    QList<Song> searchLocal(const QString &query = QString()) const;
    QFuture<void> scanAllWebDAV();
    void createPlaylist(const QString &name, PlaylistType type = PlaylistType::local);
    void addToPlaylist(const Song &song, const Playlist &playlist);
    void addOnlineToPlaylist(const OnlineSong &song, const Playlist &playlist);

signals:
    void selectedTabChanged();
    void showNowPlayingChanged();
    void searchQueryChanged();
    void selectedPlatformChanged();
    void uiRefreshTokenChanged();
    void librarySectionChanged();
    // The playing song, local or online, changed: the summaries may read differently.
    void currentSongChanged();
    void progressChanged();

private:
    AudioPlayerService *audioPlayerPointer() const { return &m_services.audioPlayer; }
    MediaLibraryService *mediaLibraryPointer() const { return &m_services.mediaLibrary; }
    PlaylistService *playlistServicePointer() const { return &m_services.playlistService; }
    LocalMusicImportService *importServicePointer() const { return &m_services.importService; }
    QString uiRefreshTokenText() const { return m_uiRefreshToken.toString(QUuid::WithoutBraces); }

    Services m_services;

    // Main thread only.
    Tab m_selectedTab = Tab::Library;
    bool m_showNowPlaying = false;
    QString m_searchQuery;
    MusicPlatform m_selectedPlatform = MusicPlatform::netease;
    QUuid m_uiRefreshToken;
    LibrarySection m_librarySection = LibrarySection::Songs;
    // Made from m_services, so declared after it.
    LibraryCatalog m_catalog;
};
