/*
 * Builds every shared service in one constructor and hands each the settings store, folders,
 * network manager and other services it needs. Members are made in their declaration order
 * whatever the initializer list says; the list keeps that same order, so a member may be
 * dereferenced only if it is declared earlier. Members not named in the list, such as the system
 * appearance, the animation clock, the notification centre and the network managers, are
 * default-constructed in their place. The player's callbacks capture this and reach the import
 * store, the media library and the API configuration only when they are called.
 */
#include "app/AppServices.h"

#include "platform/AppPaths.h"
#include "platform/DesktopProxy.h"
#include "platform/audio/AudioSink.h"
#include "platform/medialibrary/MusicFileArtwork.h"
#include "services/webdav/WebDAVCache.h"

#include <QDir>

using namespace std::chrono;

namespace {

// Joins the name onto the application support folder; the file need not exist yet.
QString supportFile(const QString &name)
{
    return QDir(AppPaths::applicationSupportDirectory()).filePath(name);
}

// A music-folder song's cover: the picture in its file, else the cover image beside it.
std::optional<QImage> musicFolderArtwork(const Song &song)
{
    // A song with no asset address, or whose address is not a file on disk, has no music-folder
    // cover.
    if (!song.assetURL() || !song.assetURL()->isLocalFile())
        return std::nullopt;
    return MusicFileArtwork(song.assetURL()->toLocalFile()).image(QSizeF());
}

} // namespace

// m_defaults comes first because almost every later member takes *m_defaults. m_systemAppearance
// and m_notifications are not in the list, but both are declared before the members that take
// them, so they already exist when used.
AppServices::AppServices()
    : m_defaults(DefaultsStore::defaultFilePath())
    , m_themeManager(*m_defaults, *m_systemAppearance)
    , m_theme(*m_defaults, *m_themeManager)
    , m_appIcon(*m_defaults)
    , m_apiConfig(*m_defaults)
    , m_lyricsOffsets(*m_defaults)
    , m_systemMusicLibrary(AppPaths::musicDirectory(),
                           SystemMusicLibrary::Setup{.indexFile = supportFile(QStringLiteral("music-folder.index"))})
    , m_equalizer(*m_defaults)
    , m_symbols(SymbolCatalogue::bundled())
    // The index is read in the background so the window shows first; the composition root restores
    // the last song once it is in.
    , m_importStore(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(), nullptr, nullptr,
                    LocalMusicImportService::IndexLoading::InBackground)
    , m_mediaLibrary(*m_systemMusicLibrary)
    , m_playlists(*m_defaults, *m_importStore)
    , m_player(AudioPlayerService::Dependencies{
          .defaults = &*m_defaults,
          .network = &DesktopProxy::use(m_playerNetwork),
          .importedSongs =
              ImportedSongLookup{
                  .importedSongs = [this] { return m_importStore->importedSongs(); },
                  .findImportedSong = [this](const QUrl &url, const QString &songId) {
                      // These lookups read the import store at each call. They stay valid because
                      // the player is declared after the store and so is destroyed before it.
                      return m_importStore->findImportedSong(url, songId);
                  },
                  .artworkFileURL = [this](const QString &songId) { return m_importStore->artworkFileURL(songId); },
              },
          .sinkFactory = &AudioSink::create,
          .artworkCacheDirectory = QDir(AppPaths::cachesDirectory()).filePath(QStringLiteral("NowPlaying")),
          .libraryArtwork = &musicFolderArtwork,
          .clock = [] { return QDateTime::currentDateTimeUtc(); },
          .timeObserverInterval = milliseconds(250),
          .animationClock = &*m_animationClock,
          .equalizer = &*m_equalizer,
          .equalizerPositionInterval = milliseconds(250),
          .restoresAtCreation = false,
          .albumArtwork = [this](const Song &song) -> std::shared_ptr<const MediaItemArtwork> {
              // The album is searched by id in the library's current list at every call, so a
              // library re-read is seen at once.
              const QList<Album> &albums = m_mediaLibrary->albums();
              const auto album = std::find_if(albums.begin(), albums.end(),
                                              [&song](const Album &entry) { return entry.id() == song.albumId(); });
              // A song whose album is not in the list gets no artwork, shown as a null pointer.
              return album != albums.end() ? album->artwork() : nullptr;
          },
          .onlineCoverURL = [this](const OnlineSong &song) { return m_apiConfig->coverURL(song); },
      })
    , m_webdav(WebDAVService::Dependencies{.defaults = &*m_defaults})
    , m_onlineMusic(*m_apiConfig, DesktopProxy::use(m_onlineNetwork))
    , m_viewModel(LyraboxViewModel::Services{
          .audioPlayer = *m_player,
          .mediaLibrary = *m_mediaLibrary,
          .playlistService = *m_playlists,
          .importService = *m_importStore,
          .webDAVService = &*m_webdav,
          .onlineMusicService = &*m_onlineMusic,
      })
    , m_sleepTimer(SleepTimerService::Dependencies{
          .pausePlayback = [this] { m_player->pause(); },
          .clock = [] { return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()); },
      })
    , m_backendClient(DesktopProxy::use(m_backendNetwork))
    , m_logging(LoggingService::Dependencies{
          .defaults = &*m_defaults,
          .client = &*m_backendClient,
          .uploadInterval = seconds(300),
      })
    , m_updates(UpdateService::Dependencies{.defaults = &*m_defaults, .client = &*m_backendClient})
    , m_announcements(AnnouncementService::Dependencies{.defaults = &*m_defaults, .client = &*m_backendClient})
    , m_navidrome(NavidromeService::Dependencies{.defaults = &*m_defaults, .network = &DesktopProxy::use(m_navidromeNetwork)})
    , m_webdavStreaming(DesktopProxy::use(m_streamingNetwork), WebDAVCache())
    , m_libraryNavigation(*m_notifications)
    , m_pickerFolders(*m_defaults, AppPaths::musicDirectory())
    , m_toasts(milliseconds(1800))
{
}

// The members go in the reverse of their declaration, so each service is destroyed before the
// services it was given.
AppServices::~AppServices() = default;
