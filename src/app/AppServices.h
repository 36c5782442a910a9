#pragma once

#include "platform/AnimationClock.h"
#include "platform/AppIconService.h"
#include "platform/DefaultsStore.h"
#include "platform/NotificationCenter.h"
#include "platform/SharedInstance.h"
#include "platform/SystemAppearance.h"
#include "platform/images/PlaylistCoverStore.h"
#include "platform/images/SymbolCatalogue.h"
#include "platform/medialibrary/SystemMusicLibrary.h"
#include "services/backend/AnnouncementService.h"
#include "services/backend/BackendClient.h"
#include "services/backend/LoggingService.h"
#include "services/backend/UpdateService.h"
#include "services/equalizer/EqualizerService.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/MediaLibraryService.h"
#include "services/library/MultiSelectManager.h"
#include "services/library/PlaylistService.h"
#include "services/lyrics/LyricsOffsetService.h"
#include "services/navidrome/NavidromeService.h"
#include "services/online/APIConfigService.h"
#include "services/online/OnlineMusicService.h"
#include "services/player/AudioPlayerService.h"
#include "services/player/SleepTimerService.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ThemeService.h"
#include "services/webdav/WebDAVService.h"
#include "services/webdav/WebDAVStreamingService.h"
#include "viewmodels/common/PickerFolders.h"
#include "viewmodels/common/ToastCenter.h"
#include "viewmodels/library/LibraryNavigation.h"
#include "viewmodels/miniplayer/CoveringSheets.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QNetworkAccessManager>

// The owner of every shared service, and the one place that wires them: its constructor makes each
// service with its dependencies (the application's folders, its settings, a network manager of
// its own where it talks to a server) and makes it the instance X::shared() and the QML singleton
// return. The members are declared in the order of their dependencies, so they are made in that
// order and destroyed in its reverse, each while everything it uses still exists.
//
// Made on the main thread before any window, QML binding or worker thread asks for a service: a
// QObject belongs to the thread that made it, and QML cannot bind to an object of another thread.
// Destroyed before the application object, after every window and engine that shows the services.
// The application (LyraboxApp) and the tests that need the whole graph make it alike; one at a time.
//
// UserNotices is not among them: every layer posts to it, from any thread, including stored-file
// writers that finish on the pool after the services are gone.
class AppServices
{
public:
    AppServices();
    ~AppServices();
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

private:
    SharedInstance<DefaultsStore> m_defaults;
    SharedInstance<SystemAppearance> m_systemAppearance;
    // The theme first: the appearance settings and the theme switcher exist before any window.
    SharedInstance<ThemeManager> m_themeManager;
    SharedInstance<ThemeService> m_theme;
    // The chosen application icon is the window's from the first frame on.
    SharedInstance<AppIconService> m_appIcon;
    SharedInstance<APIConfigService> m_apiConfig;
    SharedInstance<LyricsOffsetService> m_lyricsOffsets;
    SharedInstance<SystemMusicLibrary> m_systemMusicLibrary;
    SharedInstance<MultiSelectManager> m_multiSelect;
    SharedInstance<AnimationClock> m_animationClock;
    SharedInstance<EqualizerService> m_equalizer;
    SharedInstance<SymbolCatalogue> m_symbols;
    SharedInstance<LocalMusicImportService> m_importStore;
    SharedInstance<MediaLibraryService> m_mediaLibrary;
    SharedInstance<PlaylistService> m_playlists;
    QNetworkAccessManager m_playerNetwork;
    SharedInstance<AudioPlayerService> m_player;
    SharedInstance<WebDAVService> m_webdav;
    QNetworkAccessManager m_onlineNetwork;
    // The catalogue's state exists before the screens that read it.
    SharedInstance<OnlineMusicService> m_onlineMusic;
    // Takes the player, the music library, the playlists, the import store and the WebDAV client,
    // and starts loading the music library.
    SharedInstance<LyraboxViewModel> m_viewModel;
    // Outlives the now-playing screen that sets it; it pauses the player.
    SharedInstance<SleepTimerService> m_sleepTimer;
    // The backend clients talk to nobody until a backend address is configured.
    QNetworkAccessManager m_backendNetwork;
    SharedInstance<BackendClient> m_backendClient;
    SharedInstance<LoggingService> m_logging;
    SharedInstance<UpdateService> m_updates;
    SharedInstance<AnnouncementService> m_announcements;
    // The Navidrome servers are read at start, as the cloud screens and the lyrics expect them.
    QNetworkAccessManager m_navidromeNetwork;
    SharedInstance<NavidromeService> m_navidrome;
    QNetworkAccessManager m_streamingNetwork;
    SharedInstance<WebDAVStreamingService> m_webdavStreaming;
    SharedInstance<NotificationCenter> m_notifications;
    // Hears the locate notice before any screen does, so a library page built for it finds it.
    SharedInstance<LibraryNavigation> m_libraryNavigation;
    SharedInstance<PickerFolders> m_pickerFolders;
    SharedInstance<PlaylistCoverStore> m_playlistCovers;
    SharedInstance<ToastCenter> m_toasts;
    SharedInstance<CoveringSheets> m_coveringSheets;
};
