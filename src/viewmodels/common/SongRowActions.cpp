/*
 * Adapts the player and playlist services to the marks and menu of each song row. Every QML-facing
 * method takes a QVariant and does nothing, or answers false, when that value does not hold a
 * Song.
 */
#include "viewmodels/common/SongRowActions.h"

#include "services/library/PlaylistService.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/common/ToastCenter.h"

#include <algorithm>

SongRowActions::SongRowActions(QObject *parent)
    : SongRowActions(AudioPlayerService::shared(), PlaylistService::shared(), ToastCenter::shared(), parent)
{
}

SongRowActions::SongRowActions(AudioPlayerService &player, PlaylistService &playlists, ToastCenter &toasts,
                               QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_playlists(playlists)
    , m_toasts(toasts)
{
    // Both properties are computed from the player on each read, never cached, so forwarding its
    // change signals is all QML needs to re-read them.
    connect(&m_player, &AudioPlayerService::currentSongChanged, this, &SongRowActions::currentSongIdChanged);
    connect(&m_player, &AudioPlayerService::isPlayingChanged, this, &SongRowActions::isPlayingChanged);
}

QString SongRowActions::currentSongId() const
{
    return m_player.currentSong() ? m_player.currentSong()->id() : QString();
}

bool SongRowActions::isPlaying() const
{
    return m_player.isPlaying();
}

bool SongRowActions::isFavorite(const QVariant &song) const
{
    return song.canConvert<Song>() && m_playlists.isFavorite(song.value<Song>());
}

void SongRowActions::toggleFavorite(const QVariant &song)
{
    if (!song.canConvert<Song>())
        return;
    const Song value = song.value<Song>();
    // The toast follows the state after the toggle, so removing a like shows no toast.
    m_playlists.toggleFavorite(value);
    if (m_playlists.isFavorite(value))
        m_toasts.show(QStringLiteral("已喜欢"));
}

QVariantList SongRowActions::playlistChoices(const QString &type) const
{
    QVariantList choices;
    for (const Playlist &playlist : m_playlists.playlists()) {
        const bool favorites = playlist.id() == PlaylistService::favoritesPlaylistId
            || playlist.id() == PlaylistService::favoritesOnlinePlaylistId;
        if (playlist.type().rawValue() == type && !favorites)
            choices.append(QVariantMap{{QStringLiteral("id"), playlist.id()}, {QStringLiteral("name"), playlist.name()}});
    }
    return choices;
}

void SongRowActions::addToPlaylist(const QVariant &song, const QString &playlistId)
{
    // The target is looked up by id before the song is checked. An unknown id or a non-Song value
    // adds nothing and shows no toast.
    const QList<Playlist> &playlists = m_playlists.playlists();
    const auto playlist = std::find_if(playlists.cbegin(), playlists.cend(),
                                       [&playlistId](const Playlist &candidate) { return candidate.id() == playlistId; });
    if (!song.canConvert<Song>() || playlist == playlists.cend())
        return;
    // The name is taken before addSong, so the toast does not read through the iterator after the
    // service has had a chance to change its playlists.
    const QString name = playlist->name();
    m_playlists.addSong(song.value<Song>(), *playlist);
    m_toasts.show(QStringLiteral("已添加到「%1」").arg(name));
}

void SongRowActions::playNext(const QVariant &song)
{
    if (song.canConvert<Song>())
        m_player.playNext(song.value<Song>());
}
