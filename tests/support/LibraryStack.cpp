/*
 * Builds the real library services over a temporary home. It creates the Music folder and lets the
 * caller fill it, then writes the imported songs under Documents, and only then constructs the
 * services, each after the ones it takes by reference. The player gets fixed test dependencies: a
 * null audio sink, a UTC clock and a random index that is always 0. The header declares the
 * members in construction order, so they are destroyed in reverse and each service goes before the
 * ones it holds.
 */
#include "support/LibraryStack.h"

#include "platform/DefaultsStore.h"
#include "platform/audio/NullSink.h"
#include "platform/medialibrary/SystemMusicLibrary.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/MediaLibraryService.h"
#include "services/library/PlaylistService.h"
#include "services/player/AudioPlayerService.h"

#include <QDir>

LibraryStack::LibraryStack(const QList<ImportedLibraryFixture::Entry> &imported,
                           const std::function<void(const QString &musicFolder)> &fillMusicFolder)
    : defaults(home.openDefaults())
{
    const QString music = home.filePath(QStringLiteral("Music"));
    const QString documents = home.filePath(QStringLiteral("Documents"));
    QDir().mkpath(music);
    // The folder is filled before SystemMusicLibrary is built, so the library finds those files
    // when it starts rather than as later changes.
    if (fillMusicFolder)
        fillMusicFolder(music);
    // A failed fixture write aborts the whole run, so no test goes on with a partial import store.
    if (!ImportedLibraryFixture::write(documents, home.path(), imported))
        qFatal("the imported songs could not be written");
    systemLibrary = std::make_unique<SystemMusicLibrary>(music);
    mediaLibrary = std::make_unique<MediaLibraryService>(*systemLibrary);
    importService = std::make_unique<LocalMusicImportService>(documents, home.path());
    playlists = std::make_unique<PlaylistService>(*defaults, *importService);
    AudioPlayerService::Dependencies dependencies;
    dependencies.defaults = defaults.get();
    dependencies.network = &network;
    // Each call gives the player a fresh NullSink, so nothing reaches a real audio device.
    dependencies.sinkFactory = [] { return std::make_unique<NullSink>(PacingClock(10.0)); };
    dependencies.artworkCacheDirectory = home.filePath(QStringLiteral("covers"));
    dependencies.clock = [] { return QDateTime::currentDateTimeUtc(); };
    // Whatever range the player asks about, it gets index 0, so its choice is the same on every
    // run.
    dependencies.randomIndex = [](int) { return 0; };
    player = std::make_unique<AudioPlayerService>(dependencies);
}

LibraryStack::~LibraryStack() = default;

// A linear search that returns the first song with an equal title; a title with no match aborts
// the run through qFatal.
const Song &LibraryStack::imported(const QString &title) const
{
    for (const Song &song : importService->importedSongs()) {
        if (song.title() == title)
            return song;
    }
    qFatal("no imported song %s", qPrintable(title));
}
