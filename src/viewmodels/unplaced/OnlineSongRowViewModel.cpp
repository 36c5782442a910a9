/*
 * Presents one online song as a row, with texts and cover taken from the song and the heart and
 * playlist menu taken from the playlists store it is given. Both setSong and the store's own
 * playlistsChanged lead to playlistsChanged, so the heart and menu are re-read when either
 * changes. The menu names and addToPlaylist both come from choices(), so a menu position refers to
 * the same playlist while the store stays unchanged.
 */
#include "viewmodels/unplaced/OnlineSongRowViewModel.h"

#include "platform/images/RemoteImageProvider.h"
#include "services/library/PlaylistService.h"
#include "services/online/APIConfigService.h"

OnlineSongRowViewModel::OnlineSongRowViewModel(QObject *parent)
    : OnlineSongRowViewModel(PlaylistService::shared(), parent)
{
}

OnlineSongRowViewModel::OnlineSongRowViewModel(PlaylistService &playlists, QObject *parent)
    : QObject(parent)
    , m_playlists(playlists)
{
    // Forwarding the store's signal makes QML re-read isFavorite and playlistNames after any
    // change to the stored playlists.
    connect(&m_playlists, &PlaylistService::playlistsChanged, this, &OnlineSongRowViewModel::playlistsChanged);
}

void OnlineSongRowViewModel::setSong(const OnlineSong &song)
{
    m_song = song;
    emit songChanged();
    // The favourite state depends on the song too, so a new song must also refresh the
    // playlist-bound properties.
    emit playlistsChanged();
}

QUrl OnlineSongRowViewModel::coverSource() const
{
    const std::optional<QUrl> address = APIConfigService::shared().coverURL(m_song);
    // A song with no buildable cover address gives an empty URL instead of an image provider
    // source.
    return address ? RemoteImageProvider::sourceFor(*address) : QUrl();
}

bool OnlineSongRowViewModel::isFavorite() const
{
    return m_playlists.isFavorite(m_song);
}

QStringList OnlineSongRowViewModel::playlistNames() const
{
    QStringList names;
    for (const Playlist &playlist : choices())
        names.append(playlist.name());
    return names;
}

void OnlineSongRowViewModel::toggleFavorite()
{
    m_playlists.toggleFavorite(m_song);
}

void OnlineSongRowViewModel::addToPlaylist(int position)
{
    const QList<Playlist> playlists = choices();
    // Positions outside the menu are ignored: with three choices, -1 and 3 both do nothing.
    if (position >= 0 && position < playlists.size())
        m_playlists.addOnlineSong(m_song, playlists.at(position));
}

QList<Playlist> OnlineSongRowViewModel::choices() const
{
    QList<Playlist> online;
    for (const Playlist &playlist : m_playlists.playlists())
        if (playlist.type() == PlaylistType::online && playlist.id() != PlaylistService::favoritesOnlinePlaylistId)
            online.append(playlist);
    return online;
}
