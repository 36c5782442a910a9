#pragma once

#include "models/Playlist.h"
#include "models/Song.h"
#include "viewmodels/common/RowListModel.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class PlaylistCoverStore;
class PlaylistService;

// The playlists as rows, in the store's order, all of them or those of one type: name, count,
// type label, whether the playlist may be deleted, its own cover and the cover its row shows. A
// playlist without a cover of its own borrows the picture of its first song (local playlists: the
// first id only, looked up in the music library and then the imported songs; the song's cover
// bytes, else its cover file, else for a music-folder song the picture in or beside its file) or
// the cover address of its first online song. Pictures are decoded off the main thread by
// PlaylistCoverStore; a row's cover appears when it is ready.
//
// Follows the playlists store, the music library and the import store. Main thread.
class PlaylistListModel : public RowListModel<Playlist>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Filter filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum class Filter {
        All,    // every playlist
        Local,  // local playlists only
        Online, // online playlists only
    };
    Q_ENUM(Filter)

    enum Role {
        PlaylistIdRole = Qt::UserRole + 1,
        NameRole,
        SongCountTextRole,  ///< "12 首歌曲"
        IsLocalRole,
        TypeTextRole,       ///< "本地" or "在线"
        IsProtectedRole,    ///< a favourites playlist, which cannot be deleted from the tab
        HasCoverDataRole,   ///< the playlist has cover bytes of its own (decoding or not)
        CoverMenuTextRole,  ///< "更换封面" with a decodable cover of its own, else "添加封面"
        OwnCoverSourceRole, ///< its own cover when it decodes, else empty
        CoverSourceRole,    ///< own or borrowed library cover, else empty
        OnlineCoverSourceRole, ///< image://remote/… of the first online song, else empty
        UiIdentityRole,
    };
    Q_ENUM(Role)

    // The songs the first id of a local playlist is looked up in, in order.
    using SongLookup = std::function<QList<Song>()>;

    explicit PlaylistListModel(QObject *parent = nullptr);
    PlaylistListModel(PlaylistService &playlists, SongLookup localSongs, PlaylistCoverStore &covers,
                      QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Filter filter() const { return m_filter; }
    void setFilter(Filter filter);
    int count() const { return int(rows().size()); }

    static bool isProtected(const QString &playlistId);

    // Looks the local songs up again, as after a change of the music library or the imports.
    void refreshCovers();

signals:
    void filterChanged();
    void countChanged();

private:
    void reload();
    QUrl coverSource(const Playlist &playlist) const;
    QUrl ownCoverSource(const Playlist &playlist) const;
    int rowOf(const QString &playlistId) const;

    PlaylistService &m_playlists;
    SongLookup m_localSongs;
    PlaylistCoverStore &m_covers;
    Filter m_filter = Filter::All;
    // The local songs as last looked up, kept until a source changes.
    mutable std::optional<QList<Song>> m_songs;
};
