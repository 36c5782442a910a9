#pragma once

#include "models/Album.h"
#include "models/Artist.h"
#include "models/Song.h"
#include "platform/medialibrary/SystemMusicLibrary.h"
#include "services/library/SongSource.h"

#include <QFuture>
#include <QList>
#include <QObject>

// The reader of the user's music folder: asks for access, loads every song, album and artist of
// the folder's index and publishes them as three lists, each replaced as a whole once per load
// (songs, then albums, then artists). Lookups and searches read the lists as they stand. It never
// writes to the folder and stores nothing of its own.
//
// Main thread. The folder is read, grouped and turned into records on the thread pool, so
// loadLibrary() returns at once and the lists arrive later, costing the main thread only their
// assignment; two loads may overlap, and each assigns the lists it
// read.
class MediaLibraryService : public QObject, public SongSource
{
    Q_OBJECT
    Q_PROPERTY(QList<Song> songs READ songs NOTIFY songsChanged)
    Q_PROPERTY(QList<Album> albums READ albums NOTIFY albumsChanged)
    Q_PROPERTY(QList<Artist> artists READ artists NOTIFY artistsChanged)
    // From the call of loadLibrary() (the access check included) until its lists are in.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(SystemMusicLibrary::AuthorizationStatus authorizationStatus READ authorizationStatus NOTIFY
                   authorizationStatusChanged)

public:
    using AuthorizationStatus = SystemMusicLibrary::AuthorizationStatus;

    // Starts with the library's current access status.
    explicit MediaLibraryService(SystemMusicLibrary &library, QObject *parent = nullptr);

    static MediaLibraryService &shared();

    QList<Song> songs() const override { return m_songs; }
    const QList<Album> &albums() const { return m_albums; }
    const QList<Artist> &artists() const { return m_artists; }
    bool isLoading() const { return m_loadsInFlight > 0; }
    // The latest scan's progress: audio files found in the folder and read so far. (No property:
    // a change of it is no change of the lists, and must not make their readers rebuild.)
    qint64 foundFileCount() const { return m_foundFileCount; }
    qint64 readFileCount() const { return m_readFileCount; }
    AuthorizationStatus authorizationStatus() const { return m_authorizationStatus; }

    void checkAuthorizationStatus();
    // True when access is granted; the status is stored before the future finishes.
    QFuture<bool> requestAuthorization();
    // Asks for access unless the stored status is authorized; without access it changes nothing.
    QFuture<void> loadLibrary();

    // The album's songs by ascending track number (equal numbers keep the list's order).
    QList<Song> getSongsForAlbum(const Album &album) const;
    QList<Song> getSongsForArtist(const Artist &artist) const;
    QList<Album> getAlbumsForArtist(const Artist &artist) const;

    // Case-insensitive substring search; an empty query gives the whole list.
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

private:
    void setSongs(const QList<Song> &songs);
    void setAlbums(const QList<Album> &albums);
    void setArtists(const QList<Artist> &artists);
    void beginLoad();
    void endLoad(const std::shared_ptr<QPromise<void>> &promise);
    void setAuthorizationStatus(AuthorizationStatus value);
    void readLibrary(const std::shared_ptr<QPromise<void>> &promise);

    SystemMusicLibrary &m_library;
    QList<Song> m_songs;
    QList<Album> m_albums;
    QList<Artist> m_artists;
    int m_loadsInFlight = 0;
    qint64 m_foundFileCount = 0;
    qint64 m_readFileCount = 0;
    AuthorizationStatus m_authorizationStatus = AuthorizationStatus::notDetermined;
};
