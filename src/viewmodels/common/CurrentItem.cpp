/*
 * Answers favourite questions and gives the artwork file for the item being played. The library
 * song comes before the online song, and the state is read from the player on every call.
 */
#include "viewmodels/common/CurrentItem.h"

#include "platform/mpris/NowPlayingCenter.h"
#include "services/library/PlaylistService.h"
#include "services/player/AudioPlayerService.h"

namespace CurrentItem {

bool isFavorite(const AudioPlayerService &player, const PlaylistService &playlists)
{
    // The online song is only consulted when there is no library song.
    if (player.currentSong())
        return playlists.isFavorite(*player.currentSong());
    if (player.currentOnlineSong())
        return playlists.isFavorite(*player.currentOnlineSong());
    return false;
}

void toggleFavorite(const AudioPlayerService &player, PlaylistService &playlists)
{
    // Uses the same order as isFavorite, so the toggle and the shown state refer to the same item.
    if (player.currentSong())
        playlists.toggleFavorite(*player.currentSong());
    else if (player.currentOnlineSong())
        playlists.toggleFavorite(*player.currentOnlineSong());
}

QUrl artworkFile(AudioPlayerService &player)
{
    const std::optional<NowPlayingInfo> &info = player.nowPlayingCenter().nowPlayingInfo();
    // An empty URL when there is no now-playing info or it holds no artwork file.
    return info && info->artworkFile ? *info->artworkFile : QUrl();
}

} // namespace CurrentItem
