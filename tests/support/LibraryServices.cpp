#include "support/LibraryServices.h"

#include "platform/DefaultsStore.h"
#include "platform/NotificationCenter.h"
#include "platform/audio/NullSink.h"
#include "platform/medialibrary/SystemMusicLibrary.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/MediaLibraryService.h"
#include "services/library/MultiSelectManager.h"
#include "services/library/PlaylistService.h"
#include "services/online/APIConfigService.h"
#include "services/online/OnlineMusicService.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/LyraboxViewModel.h"

#include <QDir>
#include <QTest>

LibraryServices::LibraryServices(const QList<ImportedLibraryFixture::Entry> &imported)
    : defaults(home.openDefaults())
{
    const QString music = home.filePath(QStringLiteral("Music"));
    const QString documents = home.filePath(QStringLiteral("Documents"));
    QDir().mkpath(music);
    if (!ImportedLibraryFixture::write(documents, home.path(), imported))
        qFatal("the imported songs could not be written");
    systemLibrary = std::make_unique<SystemMusicLibrary>(music);
    mediaLibrary = std::make_unique<MediaLibraryService>(*systemLibrary);
    importService = std::make_unique<LocalMusicImportService>(documents, home.path());
    playlists = std::make_unique<PlaylistService>(*defaults, *importService);
    AudioPlayerService::Dependencies dependencies;
    dependencies.defaults = defaults.get();
    dependencies.network = &network;
    dependencies.sinkFactory = [] { return std::make_unique<NullSink>(PacingClock(10.0)); };
    dependencies.artworkCacheDirectory = home.filePath(QStringLiteral("covers"));
    dependencies.clock = [] { return QDateTime::currentDateTimeUtc(); };
    dependencies.randomIndex = [](int) { return 0; };
    player = std::make_unique<AudioPlayerService>(dependencies);
    player->setRoads(AudioPlayerService::Roads{
        {},
        [this](const OnlineSong &song, const QList<OnlineSong> &queue) { onlinePlays.append({song, queue}); },
    });
    api = std::make_unique<APIConfigService>(*defaults);
    online = std::make_unique<OnlineMusicService>(*api, network);
    selection = std::make_unique<MultiSelectManager>();
    notifications = std::make_unique<NotificationCenter>();
    viewModel = std::make_unique<LyraboxViewModel>(
        LyraboxViewModel::Services{*player, *mediaLibrary, *playlists, *importService, &webDAV, online.get()});
    if (!QTest::qWaitFor([&] { return importService->importedSongs().size() == imported.size(); }, 20000))
        qFatal("the imported songs did not load");
}

LibraryServices::~LibraryServices() = default;

const Song &LibraryServices::imported(const QString &title) const
{
    for (const Song &song : importService->importedSongs()) {
        if (song.title() == title)
            return song;
    }
    qFatal("no imported song %s", qPrintable(title));
}
