#pragma once

#include "models/Album.h"
#include "models/Artist.h"
#include "models/Song.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class LocalMusicImportService;
class MediaLibraryService;
class ScannedSongSource;

// The library as the screens list it: the music folder's, the import store's and the WebDAV
// servers' songs merged into one song list, albums and artists derived from them, and the look-ups
// of the album, artist and search screens.
//
// Change notices are typed and follow the sources' own typed signals: `songsChanged` when a song
// list may read differently, `albumsChanged` and `artistsChanged` when a derived list may. Each is
// sent once on a later turn of the event loop however many source changes that turn held, so a
// music-folder load that replaces songs, albums and artists at once costs a screen one rebuild per
// list. Nothing the player does (play, pause, volume, elapsed time) reaches these signals.
//
// The merged lists are built on first read after a change of their sources and kept, so a screen
// that reads them several times pays once; a read right after a source change is already current.
//
// Main thread only. The catalogue does not own its sources; they outlive it.
class LibraryCatalog : public QObject
{
    Q_OBJECT

public:
    struct Sources
    {
        MediaLibraryService &mediaLibrary;
        LocalMusicImportService &importService;
        // The WebDAV client; none gives a library without WebDAV songs.
        ScannedSongSource *webDAV = nullptr;
    };

    explicit LibraryCatalog(Sources sources, QObject *parent = nullptr);

    // Music-folder songs, then imported songs, then WebDAV songs; nothing removed or sorted.
    const QList<Song> &allSongs() const;
    // Music-folder songs, then imported songs.
    QList<Song> localSongs() const;
    QList<Song> webDAVSongs() const;
    // Music-folder albums plus albums grouped from imported songs, by name in code-point order.
    const QList<Album> &allAlbums() const;
    const QList<Artist> &allArtists() const;
    // The WebDAV songs' own albums and artists, by name in code-point order: one per exact album or
    // artist text, the empty text shown as "未知专辑" or "未知艺术家", ids "webdav_album_" or
    // "webdav_artist_" + a hash of the text, the cover of the group's first song.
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
    // The songs of allSongs whose lower-cased title, artist or album contains the lower-cased
    // query; everything for an empty query.
    QList<Song> searchLocal(const QString &query) const;

signals:
    void songsChanged();
    void albumsChanged();
    void artistsChanged();

private:
    enum Notice : unsigned { SongsNotice = 1, AlbumsNotice = 2, ArtistsNotice = 4 };

    void sourceSongsChanged();
    void sourceAlbumsChanged();
    void sourceArtistsChanged();
    void importedSongsChanged();
    void scannedSongsChanged();
    void schedule(unsigned notices);
    void sendNotices();

    Sources m_sources;

    // Main thread only.
    unsigned m_pendingNotices = 0;
    // The merged lists, built on first read after a change of their sources.
    mutable std::optional<QList<Song>> m_allSongs;
    mutable std::optional<QList<Album>> m_allAlbums;
    mutable std::optional<QList<Artist>> m_allArtists;
    mutable std::optional<QList<Album>> m_webDAVAlbums;
    mutable std::optional<QList<Artist>> m_webDAVArtists;
};
