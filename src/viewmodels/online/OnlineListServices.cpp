#include "viewmodels/online/OnlineListServices.h"

#include "services/library/MultiSelectManager.h"
#include "services/library/PlaylistService.h"
#include "services/online/OnlineMusicService.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/root/LyraboxViewModel.h"

OnlineListServices OnlineListServices::shared()
{
    return {OnlineMusicService::shared(), MultiSelectManager::shared(), PlaylistService::shared(),
            [](const QList<OnlineSong> &songs, const OnlineSong &startWith) {
                // The player is made on the first play, not when a list is shown.
                LyraboxViewModel::shared().audioPlayer().playOnlineSong(startWith, songs);
            }};
}
