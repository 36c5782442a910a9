#pragma once

#include "models/OnlineSong.h"

#include <QList>

#include <functional>

class MultiSelectManager;
class OnlineMusicService;
class PlaylistService;

// What a screen listing online songs works on: the catalogue, the shared selection, the playlists
// its selection goes to, and the player's online playback.
struct OnlineListServices
{
    OnlineMusicService &online;
    MultiSelectManager &selection;
    PlaylistService &playlists;
    // Plays the song with the list as the online queue.
    std::function<void(const QList<OnlineSong> &songs, const OnlineSong &startWith)> playOnlineSongs;

    // The application's shared services.
    static OnlineListServices shared();
};
