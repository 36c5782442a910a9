#pragma once

#include "models/Album.h"
#include "models/Artist.h"
#include "models/Song.h"
#include "platform/medialibrary/SystemMusicLibrary.h"
#include "services/library/SongSource.h"

#include <QFuture>
#include <QPromise>
#include <QList>
#include <QObject>

// The reader of the user's music folder: asks for access, loads every song, album and artist of
// the folder and publishes them as three lists, each replaced as a whole (songs, then albums,
// then artists). Its look-ups and searches read its own three lists as they stand, nothing of the
// other sources (the merged library's are the catalogue's, LibraryCatalog). It never writes to the
// folder.
//
// The first load shows what the library's kept index holds, without reading a tag, then checks
// the folder; the lists are replaced again only when the check found a change. Later loads only
// check. isLoading stays true until the check is done. A check that finds the folder unreachable
// is answered as a refused access: the lists stay, authorizationStatus turns denied (what the
// library screen tells the user), and the folder's return is a change like any other, checked at
// once. A folder out of reach from the start (a disk or share not mounted yet) shows what the kept
// index holds, the same way.
//
// Main thread. The folder is read, grouped and turned into records on the thread pool, so
// loadLibrary() returns at once and the lists arrive later, costing the main thread only their
// assignment; a load asked for while another runs is answered by one more check after it.
class MediaLibraryService : public QObject, public SongSource
{
    Q_OBJECT
    Q_PROPERTY(QList<Song> songs READ songs NOTIFY songsChanged)
    Q_PROPERTY(QList<Album> albums READ albums NOTIFY albumsChanged)
    Q_PROPERTY(QList<Artist> artists READ artists NOTIFY artistsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(SystemMusicLibrary::AuthorizationStatus authorizationStatus READ authorizationStatus NOTIFY
                   authorizationStatusChanged)
    Q_PROPERTY(bool isFolderOutOfReach READ isFolderOutOfReach NOTIFY folderOutOfReachChanged)

public:
    using AuthorizationStatus = SystemMusicLibrary::AuthorizationStatus;

    // Starts with the library's current access status.
    explicit MediaLibraryService(SystemMusicLibrary &library, QObject *parent = nullptr);

    static MediaLibraryService &shared();

    QList<Song> songs() const override { return m_songs; }
    const QList<Album> &albums() const { return m_albums; }
    const QList<Artist> &artists() const { return m_artists; }
    bool isLoading() const { return m_isLoading; }
    // The running check's progress: files to read (every file on a first scan) and read so far.
    // (No property: a change of it is no change of the lists, and must not make their readers
    // rebuild.)
    qint64 foundFileCount() const { return m_foundFileCount; }
    qint64 readFileCount() const { return m_readFileCount; }
    AuthorizationStatus authorizationStatus() const { return m_authorizationStatus; }
    // The music folder was read before (what it held is shown, from the kept index or a check)
    // and cannot be reached now. Without a folder that was ever read, nothing is out of reach.
    bool isFolderOutOfReach() const { return m_authorizationStatus == AuthorizationStatus::denied && m_published; }

    void checkAuthorizationStatus();
    // True when access is granted; the status is stored before the future finishes.
    QFuture<bool> requestAuthorization();
    // Asks for access unless the stored status is authorized; without access it changes nothing.
    QFuture<void> loadLibrary();

    // The songs whose album id is the album's, by ascending track number (equal numbers keep the
    // list's order). Ids, not names: another album of the same title gives none of its songs.
    QList<Song> getSongsForAlbum(const Album &album) const;
    // The songs whose artist is exactly the artist's name, in list order.
    QList<Song> getSongsForArtist(const Artist &artist) const;
    // The albums whose artist (the album artist where there is one) is exactly the artist's name.
    QList<Album> getAlbumsForArtist(const Artist &artist) const;

    // LibrarySearch over the lists: songs by title, artist, album; albums by name, artist;
    // artists by name.
    QList<Song> searchSongs(const QString &query) const;
    QList<Album> searchAlbums(const QString &query) const;
    QList<Artist> searchArtists(const QString &query) const;

signals:
    void songsChanged();
    void albumsChanged();
    void artistsChanged();
    void isLoadingChanged();
    void scanProgressChanged();
    void authorizationStatusChanged();
    void folderOutOfReachChanged();

private:
    void setSongs(const QList<Song> &songs);
    void setAlbums(const QList<Album> &albums);
    void setArtists(const QList<Artist> &artists);
    void setIsLoading(bool value);
    void setAuthorizationStatus(AuthorizationStatus value);
    void readLibrary(const std::shared_ptr<QPromise<void>> &promise);
    void showKeptIndex(const std::shared_ptr<QPromise<void>> &promise);
    void checkFolder();
    // The folder is out of reach: what is shown stays, and its return is looked for.
    void waitForFolder();
    void publish(const MusicLibraryContents &contents, const std::function<void()> &then);

    SystemMusicLibrary &m_library;
    QList<Song> m_songs;
    QList<Album> m_albums;
    QList<Artist> m_artists;
    bool m_isLoading = false;
    qint64 m_foundFileCount = 0;
    qint64 m_readFileCount = 0;
    // The kept index is shown once, by the first load; later loads only check the folder.
    bool m_indexRead = false;
    bool m_published = false;
    // Loads that the next (or the running) check answers.
    QList<std::shared_ptr<QPromise<void>>> m_waitingLoads;
    AuthorizationStatus m_authorizationStatus = AuthorizationStatus::notDetermined;
};
