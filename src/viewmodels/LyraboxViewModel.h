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

class AudioPlayerService;
class LocalMusicImportService;
class MediaLibraryService;
class OnlineMusicService;
class PlaylistService;
class QJSEngine;
class QQmlEngine;
class ScannedSongSource;

// The one object every screen reaches the library and the player through. It joins the shared
// services, merges their songs into the library's song, album and artist lists, answers the
// lookups of the album and artist pages, summarises the playing song, and forwards playback,
// refresh, search and playlist requests to the services.
//
// Change notice: a change of one of the player's ten relayed properties (current song, current
// online song, playing flag, duration, queue, online queue, index, play mode, volume, error) or of
// any published property of the import store, the music library, the playlists store or the
// WebDAV songs sends `contentChanged` once, on a later turn of the event loop; changes within one
// turn share one notice. The elapsed time alone sends none: `progress` has its own signal.
//
// The merged lists are kept until a source's songs change and rebuilt on the next read, so a
// screen that reads them several times pays once.
//
// Main thread only. The view model does not own the services; they outlive it.
class LyraboxViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The shared services, for the screens that read them directly (the player's elapsed time and
    // level bars, the import progress, the playlists).
    Q_PROPERTY(QObject *audioPlayer READ audioPlayerObject CONSTANT)
    Q_PROPERTY(QObject *mediaLibrary READ mediaLibraryObject CONSTANT)
    Q_PROPERTY(QObject *playlistService READ playlistServiceObject CONSTANT)
    Q_PROPERTY(QObject *importService READ importServiceObject CONSTANT)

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

    Q_PROPERTY(QString currentSongTitle READ currentSongTitle NOTIFY contentChanged)
    Q_PROPERTY(QString currentArtist READ currentArtist NOTIFY contentChanged)
    Q_PROPERTY(bool hasCurrentSong READ hasCurrentSong NOTIFY contentChanged)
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

    // The instance on the shared services, made by the composition root.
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

    // Music-folder songs, then imported songs, then WebDAV songs; nothing removed or sorted.
    const QList<Song> &allSongs() const;
    // Music-folder songs, then imported songs.
    QList<Song> localSongs() const;
    // Music-folder albums plus albums grouped from imported songs, by name in code-point order.
    const QList<Album> &allAlbums() const;
    const QList<Artist> &allArtists() const;
    // The WebDAV songs' own albums and artists (the library's WebDAV source), by name in
    // code-point order: one per exact album or artist text, the empty text shown as "未知专辑" or
    // "未知艺术家", ids "webdav_album_" or "webdav_artist_" + a hash of the text, the cover of the
    // group's first song.
    const QList<Album> &webDAVAlbums() const;
    const QList<Artist> &webDAVArtists() const;

    // The album's songs by ascending track number: same album name or album id; the fallback
    // album "未知专辑" also takes the songs that have no album name.
    QList<Song> getSongsForAlbum(const Album &album) const;
    // Songs of the artist's name, in allSongs order; the fallback artist "未知艺术家" also takes
    // the songs that have no artist.
    QList<Song> getSongsForArtist(const Artist &artist) const;
    // Albums of the artist's name, in allAlbums order, with the same fallback rule.
    QList<Album> getAlbumsForArtist(const Artist &artist) const;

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
    // The songs of allSongs whose lower-cased title, artist or album contains the lower-cased
    // query; the query is searchQuery when the argument is empty; everything when both are.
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
    // The change notice: something a screen shows from the view model may have changed.
    void contentChanged();
    void progressChanged();

private:
    QObject *audioPlayerObject() const;
    QObject *mediaLibraryObject() const;
    QObject *playlistServiceObject() const;
    QObject *importServiceObject() const;
    QString uiRefreshTokenText() const { return m_uiRefreshToken.toString(QUuid::WithoutBraces); }

    void setupSubscriptions();
    // Connects every NOTIFY signal of the service's own properties to the slot (by signature).
    void connectEveryPublishedChange(QObject &service, const char *slot);
    void sendChangeNotice();
    void forgetMergedGroups();

private slots:
    void scheduleChangeNotice();
    void forgetMergedSongs();
    void forgetWebDAVLists();

private:

    Services m_services;

    // Main thread only.
    Tab m_selectedTab = Tab::Library;
    bool m_showNowPlaying = false;
    QString m_searchQuery;
    MusicPlatform m_selectedPlatform = MusicPlatform::netease;
    QUuid m_uiRefreshToken;
    LibrarySection m_librarySection = LibrarySection::Songs;
    bool m_changeNoticePending = false;

    // The merged lists, built on first read after a change of their sources.
    mutable std::optional<QList<Song>> m_allSongs;
    mutable std::optional<QList<Album>> m_allAlbums;
    mutable std::optional<QList<Artist>> m_allArtists;
    mutable std::optional<QList<Album>> m_webDAVAlbums;
    mutable std::optional<QList<Artist>> m_webDAVArtists;
};
