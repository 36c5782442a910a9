/*
 * Builds the test's service graph on top of LibraryStack in dependency order, since each service
 * takes references to those made before it. It then waits for the imported songs to load.
 */
#include "support/LibraryServices.h"

#include "platform/NotificationCenter.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/MultiSelectManager.h"
#include "services/online/APIConfigService.h"
#include "services/online/OnlineMusicService.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/library/LibraryNavigation.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QTest>

LibraryServices::LibraryServices(const QList<ImportedLibraryFixture::Entry> &imported,
                                 const std::function<void(const QString &musicFolder)> &fillMusicFolder)
    : LibraryStack(imported, fillMusicFolder)
{
    // The first road is left empty; the second records each online play together with its queue.
    player->setRoads(AudioPlayerService::Roads{
        {},
        [this](const OnlineSong &song, const QList<OnlineSong> &queue) { onlinePlays.append({song, queue}); },
    });
    api = std::make_unique<APIConfigService>(*defaults);
    online = std::make_unique<OnlineMusicService>(*api, network);
    selection = std::make_unique<MultiSelectManager>();
    notifications = std::make_unique<NotificationCenter>();
    navigation = std::make_unique<LibraryNavigation>(*notifications);
    viewModel = std::make_unique<LyraboxViewModel>(
        LyraboxViewModel::Services{*player, *mediaLibrary, *playlists, *importService, &webDAV, online.get()});
    // Polls while processing events for up to 20 s; a library that never finishes loading aborts
    // the run.
    if (!QTest::qWaitFor([&] { return importService->importedSongs().size() == imported.size(); }, 20000))
        qFatal("the imported songs did not load");
}

// Defined here, where the service types are complete, so the unique_ptr members can be destroyed.
// They go in reverse order, the view model first.
LibraryServices::~LibraryServices() = default;
