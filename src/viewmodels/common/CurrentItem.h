#pragma once

#include <QUrl>

class AudioPlayerService;
class PlaylistService;

// What the player screens ask about the item being played: the library song when there is one,
// else the online song. Main thread only.
namespace CurrentItem {

bool isFavorite(const AudioPlayerService &player, const PlaylistService &playlists);
// Adds the item to its favourites playlist or takes it out; nothing without an item.
void toggleFavorite(const AudioPlayerService &player, PlaylistService &playlists);
// The cover file the player keeps for the desktop's media controls: embedded bytes, the import
// store's cover, the music library's artwork and downloaded addresses all end up there, as a
// local file (never a server address). Empty while there is none.
QUrl artworkFile(AudioPlayerService &player);

} // namespace CurrentItem
