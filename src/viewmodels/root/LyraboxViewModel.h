#pragma once

#include "models/Album.h"
#include "models/Artist.h"
#include "models/MusicPlatform.h"
#include "models/OnlineSong.h"
#include "models/Playlist.h"
#include "models/PlaylistType.h"
#include "models/Song.h"
#include "services/library/LibraryCatalog.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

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

// The application's root view model: owns the merged library catalogue (`catalog()`) and holds the
// shared services of the library (music folder, import store, playlists, WebDAV songs, online
// catalogue) and the player.
//
// What the screens use of it: the view models that show the whole library (library tab, album and
// artist pages, search, playlist detail, import) take `catalog()` and the services from here, with
// `refreshAllData()` and the actions playSong, playSongFromAlbum, playSongFromArtist and
// playOnlineSong; the root container takes `uiRefreshToken()`, the mini player `progress()` and the
// transport actions. QML reads it only
// for what the window itself needs: the player (song rows, now playing), the media keys' play/pause,
// previous and next, and whether a song is current (the mini player). The player is a shared service
// like the others: most view models of playback take it themselves, not through here.
//
// The rest is the type's whole interface, kept complete and tested although no screen uses it: the
// catalogue's lists and look-ups read through, `currentSongTitle` and `currentArtist`, the remaining
// actions, and the published values `selectedTab`, `showNowPlaying`, `searchQuery`,
// `selectedPlatform` and `librarySection`. Of those, only the search query and platform are read
// (by searchLocal and searchOnline); the root container and the tabs keep their own tab, layer and
// section, so the values here stay as they start unless something sets them.
//
// Change notices: `currentSongChanged` (with `currentSongTitleChanged` and `currentArtistChanged`)
// when the playing song (local or online) changes, `progressChanged` when the elapsed share may
// have; nothing else of the player reaches a screen through here, so a play/pause or a volume step
// costs the library's screens nothing. Each published value sends its notice on every assignment.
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
    Q_PROPERTY(MediaLibraryService *mediaLibrary READ mediaLibraryPointer CONSTANT)
    Q_PROPERTY(PlaylistService *playlistService READ playlistServicePointer CONSTANT)
    Q_PROPERTY(LocalMusicImportService *importService READ importServicePointer CONSTANT)
    Q_PROPERTY(bool hasCurrentSong READ hasCurrentSong NOTIFY currentSongChanged)
    Q_PROPERTY(QString currentSongTitle READ currentSongTitle NOTIFY currentSongTitleChanged)
    Q_PROPERTY(QString currentArtist READ currentArtist NOTIFY currentArtistChanged)

    Q_PROPERTY(Tab selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(bool showNowPlaying READ showNowPlaying WRITE setShowNowPlaying NOTIFY showNowPlayingChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(MusicPlatform selectedPlatform READ selectedPlatform WRITE setSelectedPlatform
                   NOTIFY selectedPlatformChanged)
    Q_PROPERTY(LibrarySection librarySection READ librarySection WRITE setLibrarySection
                   NOTIFY librarySectionChanged)

public:
    // The raw value of each case is its title (tabTitle).
    enum class Tab {
        Library,   // 资料库
        Online,    // 在线
        Playlists, // 歌单
        Search,    // 搜索
    };
    Q_ENUM(Tab)

    // The raw value of each case is its title (librarySectionTitle).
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
    // The case whose title is exactly the text, or none.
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

    // The catalogue's lists and look-ups, read through to it.
    const QList<Song> &allSongs() const { return m_catalog.allSongs(); }
    QList<Song> localSongs() const { return m_catalog.localSongs(); }
    const QList<Album> &allAlbums() const { return m_catalog.allAlbums(); }
    const QList<Artist> &allArtists() const { return m_catalog.allArtists(); }
    QList<Song> getSongsForAlbum(const Album &album) const { return m_catalog.getSongsForAlbum(album); }
    QList<Song> getSongsForArtist(const Artist &artist) const { return m_catalog.getSongsForArtist(artist); }
    QList<Album> getAlbumsForArtist(const Artist &artist) const { return m_catalog.getAlbumsForArtist(artist); }

    // A tab and whether the full-screen player is shown: values of their own, not the root
    // container's (ContentViewModel keeps the tab and the layer the window shows).
    Tab selectedTab() const { return m_selectedTab; }
    void setSelectedTab(Tab tab);
    bool showNowPlaying() const { return m_showNowPlaying; }
    void setShowNowPlaying(bool value);

    // The fallback query of searchLocal and the keyword of searchOnline.
    const QString &searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &query);
    // The platform of searchOnline.
    MusicPlatform selectedPlatform() const { return m_selectedPlatform; }
    void setSelectedPlatform(MusicPlatform platform);
    LibrarySection librarySection() const { return m_librarySection; }
    void setLibrarySection(LibrarySection section);

    // Issued anew by each full refresh: screens that must start afresh after one take it as part
    // of their identity.
    const QUuid &uiRefreshToken() const { return m_uiRefreshToken; }

    // Playing-song summaries, read from the player at each call.
    // The local song's title (also when empty), else the online song's name, else "未在播放".
    QString currentSongTitle() const;
    // The local song's artist, else the online song's, else empty.
    QString currentArtist() const;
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
    void playOnlineSongs(const QList<OnlineSong> &songs, const OnlineSong &startWith);
    // The song with the WebDAV songs as the queue.
    void playWebDAVSong(const Song &song);
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    // Seeks to the share of the track's duration; not clamped here (the player clamps).
    Q_INVOKABLE void seek(double fraction);
    // Searches the selected platform for searchQuery (20 results); the outcome is the service's.
    Q_INVOKABLE void searchOnline();
    // The catalogue's search for the query, or for searchQuery when the argument is empty.
    QList<Song> searchLocal(const QString &query = QString()) const;
    // Scans every enabled WebDAV server; finished at once without a WebDAV client.
    QFuture<void> scanAllWebDAV();
    void createPlaylist(const QString &name, PlaylistType type = PlaylistType::local);
    void addToPlaylist(const Song &song, const Playlist &playlist);
    void addOnlineToPlaylist(const OnlineSong &song, const Playlist &playlist);

signals:
    void uiRefreshTokenChanged();
    // The playing song, local or online, changed: the summaries may read differently.
    void currentSongChanged();
    void currentSongTitleChanged();
    void currentArtistChanged();
    void progressChanged();
    void selectedTabChanged();
    void showNowPlayingChanged();
    void searchQueryChanged();
    void selectedPlatformChanged();
    void librarySectionChanged();

private:
    AudioPlayerService *audioPlayerPointer() const { return &m_services.audioPlayer; }
    MediaLibraryService *mediaLibraryPointer() const { return &m_services.mediaLibrary; }
    PlaylistService *playlistServicePointer() const { return &m_services.playlistService; }
    LocalMusicImportService *importServicePointer() const { return &m_services.importService; }

    Services m_services;

    // Main thread only.
    QUuid m_uiRefreshToken;
    Tab m_selectedTab = Tab::Library;
    bool m_showNowPlaying = false;
    QString m_searchQuery;
    MusicPlatform m_selectedPlatform = MusicPlatform::netease;
    LibrarySection m_librarySection = LibrarySection::Songs;
    // Made from m_services, so declared after it.
    LibraryCatalog m_catalog;
};
