#pragma once

#include "models/OnlineSong.h"
#include "models/Playlist.h"
#include "models/Song.h"
#include "services/library/SongSource.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class DefaultsStore;

// Every playlist of the application, in display order, with the two favourites playlists: one
// local ("favorites_playlist", library songs by id) and one online ("favorites_online_playlist").
//
// The whole list is kept as one JSON array under "playlists" in the defaults store (dates as
// seconds since 2001-01-01 UTC, covers as Base64) and stored again after every
// change. At creation the stored list is read and the favourites playlists are added where
// missing, so a first start ends with two empty favourites stored. A stored value that cannot be
// read is kept aside under a key of its own before anything is written over it; the list then
// comes from the copy of the last good save where that copy reads, and the user is told, once, in
// Chinese, whether it came back. A list that did not come back leaves that copy as it is.
//
// A Playlist argument names a stored playlist by its id: operations change the first stored entry
// with that id, not the record passed in (only updatePlaylist stores the record itself); an
// operation on a playlist that is not stored does nothing. The kind test of the adding operations,
// getSongs and the membership tests read the record passed in.
//
// playlistsChanged is emitted after each change of the list or of one of its entries: a song
// operation changes the songs and then updatedAt (two signals); renaming and covers announce once
// more before saving. Main thread only.
class PlaylistService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<Playlist> playlists READ playlists NOTIFY playlistsChanged)

public:
    static inline const QString favoritesPlaylistId = QStringLiteral("favorites_playlist");
    static inline const QString favoritesOnlinePlaylistId = QStringLiteral("favorites_online_playlist");
    static inline const QString userDefaultsKey = QStringLiteral("playlists");
    // The UserNotices topic of a stored list that did not read.
    static QString noticeTopic() { return QStringLiteral("playlists"); }

    using Clock = std::function<QDateTime()>;

    // importedSongs follows the library's own songs when getSongs resolves ids.
    PlaylistService(DefaultsStore &defaults, const SongSource &importedSongs,
                    Clock clock = &QDateTime::currentDateTimeUtc, QObject *parent = nullptr);

    static PlaylistService &shared();

    const QList<Playlist> &playlists() const { return m_playlists; }
    std::optional<Playlist> favoritesPlaylist() const;
    std::optional<Playlist> favoritesOnlinePlaylist() const;

    Q_INVOKABLE bool isFavorite(const Song &song) const;
    Q_INVOKABLE bool isFavorite(const OnlineSong &song) const;
    Q_INVOKABLE void toggleFavorite(const Song &song);
    Q_INVOKABLE void toggleFavorite(const OnlineSong &song);

    // The name is stored as given, neither trimmed nor checked.
    Q_INVOKABLE Playlist createPlaylist(const QString &name, const QString &description = QString(),
                                        PlaylistType type = PlaylistType::local);
    void updatePlaylist(const Playlist &playlist);
    // Removes every entry with the playlist's id, favourites included, and saves in any case.
    Q_INVOKABLE void deletePlaylist(const Playlist &playlist);
    Q_INVOKABLE void renamePlaylist(const Playlist &playlist, const QString &name);
    // Nothing changes when the image cannot become a cover (no pixels, encoder failure).
    void setCoverImage(const QImage &image, const Playlist &playlist);
    Q_INVOKABLE void removeCoverImage(const Playlist &playlist);

    // Local playlists only; a song already there is not added again.
    Q_INVOKABLE void addSong(const Song &song, const Playlist &playlist);
    void addSongs(const QList<Song> &songs, const Playlist &playlist);
    Q_INVOKABLE void removeSong(const Song &song, const Playlist &playlist);
    Q_INVOKABLE void removeSongById(const QString &songId, const Playlist &playlist);
    void removeSongsByIds(const QSet<QString> &songIds, const Playlist &playlist);
    // Online playlists only; equal means the same id on the same platform.
    Q_INVOKABLE void addOnlineSong(const OnlineSong &song, const Playlist &playlist);
    void addOnlineSongs(const QList<OnlineSong> &songs, const Playlist &playlist);
    Q_INVOKABLE void removeOnlineSong(const OnlineSong &song, const Playlist &playlist);
    // Removes by id alone, whatever the platform.
    void removeOnlineSongs(const QList<OnlineSong> &songs, const Playlist &playlist);
    // Removes the entries equal to one of the songs (same id on the same platform), so a song of
    // another platform that shares an id stays.
    void removeEqualOnlineSongs(const QSet<OnlineSong> &songs, const Playlist &playlist);

    // For each id of a local playlist, the first song with that id; unknown ids are skipped, an id
    // listed twice gives its song twice. Empty for an online playlist. Linear in both lists.
    QList<Song> getSongs(const Playlist &playlist, const QList<Song> &allSongs) const;
    // The same with the library's songs followed by the imported songs; where both hold an id, the
    // library's song wins.
    QList<Song> getSongs(const Playlist &playlist, const SongSource &library) const;
    Q_INVOKABLE bool isSongInPlaylist(const Song &song, const Playlist &playlist) const;
    Q_INVOKABLE bool isOnlineSongInPlaylist(const OnlineSong &song, const Playlist &playlist) const;

signals:
    void playlistsChanged();

private:
    void loadPlaylists();
    void keepStoredValueAside(const QVariant &stored);
    void restoreFromLastGoodCopy();
    void ensureFavoritesPlaylistExists();
    void savePlaylists();

    qsizetype indexOf(const QString &playlistId) const;
    // Applies one change to the stored entry and announces it.
    template <typename Change>
    void changeEntry(qsizetype index, Change change);
    // The shape every single-entry operation shares: find the entry, change it, then finish.
    // Does nothing when the playlist is not stored.
    template <typename Change>
    void changeStoredPlaylist(const Playlist &playlist, Change change, bool announceAgain = false);
    // Moves the entry's updatedAt, optionally announces once more, and saves.
    void finishChange(qsizetype index, bool announceAgain = false);
    void setPlaylists(QList<Playlist> playlists);

    DefaultsStore &m_defaults;
    const SongSource &m_importedSongs;
    Clock m_clock;
    QList<Playlist> m_playlists;
    // Ids of the local favourites and members of the online favourites, for checks per row;
    // rebuilt on first use after any change.
    mutable std::optional<QSet<QString>> m_favoriteSongIds;
    mutable std::optional<QSet<OnlineSong>> m_favoriteOnlineSongs;
};
