#include "app/LyraboxApp.h"

#include "app/AppServices.h"
#include "app/QuitOnSignals.h"
#include "app/SceneDump.h"
#include "app/ScenePhaseWatcher.h"
#include "app/WindowSizeMemory.h"
#include "platform/AnimationClock.h"
#include "platform/DefaultsStore.h"
#include "platform/DesktopProxy.h"
#include "platform/HeapTrimmer.h"
#include "platform/InterfaceLocale.h"
#include "platform/PartialDownloads.h"
#include "platform/UserNotices.h"
#include "platform/audio/NetworkAudioStream.h"
#include "platform/images/AppearanceImageProvider.h"
#include "platform/images/ArtworkImageProvider.h"
#include "platform/images/PlaylistCoverImageProvider.h"
#include "platform/images/PlaylistCoverStore.h"
#include "platform/images/RemoteImageProvider.h"
#include "platform/images/SoftShadowImageProvider.h"
#include "platform/images/SymbolCatalogue.h"
#include "platform/images/SymbolImageProvider.h"
#include "platform/mpris/MprisService.h"
#include "services/backend/AnnouncementService.h"
#include "services/backend/BackendStartup.h"
#include "services/backend/LoggingService.h"
#include "services/backend/UpdateService.h"
#include "services/import/LocalMusicImportService.h"
#include "services/online/APIConfigService.h"
#include "services/player/AudioPlayerService.h"
#include "services/player/OnlineSongRoad.h"
#include "services/player/WebDAVPlaybackRoad.h"
#include "services/theme/ThemeService.h"
#include "services/webdav/WebDAVService.h"
#include "services/webdav/WebDAVStreamingService.h"
#include "viewmodels/appearance/ImageCropperViewModel.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>

#include <cstdio>

LyraboxApp::LyraboxApp(QObject *parent)
    : QObject(parent)
{
    QGuiApplication::setApplicationName(QStringLiteral("Lyrabox"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Lyrabox"));
    QGuiApplication::setApplicationVersion(QStringLiteral(LYRABOX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(LYRABOX_APP_ID));
    InterfaceLocale::apply();
    createServices();
}

LyraboxApp::~LyraboxApp()
{
    // The window's engine, the playback roads and every connection made here use the services: they
    // go first, the last made first; then the services, in the reverse of their making.
    while (!children().isEmpty())
        delete children().constLast();
    m_services.reset();
}

bool LyraboxApp::start()
{
    m_window = loadWindow();
    if (!m_window)
        return false;
    watchLifecycle(*m_window);
    trimHeapAfterBursts(*m_window);
    new QuitOnSignals(this);
    SceneDump::startIfAsked(*m_window);
    // The start-up work runs once the root is on screen.
    connect(m_window, &QQuickWindow::frameSwapped, this, &LyraboxApp::runStartupWork, Qt::SingleShotConnection);
    return true;
}

int LyraboxApp::run()
{
    if (!start()) {
        std::fputs("Lyrabox 无法加载主窗口。\n", stderr);
        return 1;
    }
    return QGuiApplication::exec();
}

// The services are made here, on the main thread, before any window, QML binding or worker thread
// can ask for one (see AppServices).
void LyraboxApp::createServices()
{
    // Before any store: reading one may already have something to tell.
    UserNotices::shared();
    // Subsonic and online streams spill into this folder; what a previous run left there goes
    // before any of them starts (the WebDAV cache's streaming service does the same for its own).
    PartialDownloads::removeLeftovers(NetworkAudioStream::defaultSpillFolder());
    m_services = std::make_unique<AppServices>();
    connectServices();
}

// Every connection between the services, and between them and the application, is made here.
void LyraboxApp::connectServices()
{
    AudioPlayerService &player = AudioPlayerService::shared();
    // The import store reads its index on the pool while the window loads; the last song is
    // restored once the index is in, as it may be one of the imported songs.
    LocalMusicImportService &importStore = LocalMusicImportService::shared();
    if (importStore.isIndexLoaded())
        player.restoreLastPlaybackState();
    else
        connect(&importStore, &LocalMusicImportService::indexLoaded, &player,
                &AudioPlayerService::restoreLastPlaybackState, Qt::SingleShotConnection);

    // Online songs: their play address is asked of the catalogue API, then streamed.
    auto *onlineRoad = new OnlineSongRoad(player, APIConfigService::shared(), DesktopProxy::use(*new QNetworkAccessManager(this)),
                                          OnlineSongRoad::defaultLimits(), this);
    // The WebDAV road: songs whose addresses carry credentials stream from their cache download.
    WebDAVService &webdav = WebDAVService::shared();
    auto *webdavRoad = new WebDAVPlaybackRoad(player, WebDAVStreamingService::shared(), webdav, this);
    player.setRoads(AudioPlayerService::Roads{
        .playWebDAVSong = [webdavRoad](const Song &song) { webdavRoad->playWebDAVSong(song); },
        .playOnlineSong = [onlineRoad](const OnlineSong &song, const QList<OnlineSong> &queue) {
            onlineRoad->playOnlineSong(song, queue);
        },
    });
    // A keychain that was still locked at start is asked again when the window comes forward.
    connect(qApp, &QGuiApplication::applicationStateChanged, &webdav, [&webdav](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            webdav.refreshMissingSongURLs();
    });

    new MprisService(player.nowPlayingCenter(), QDBusConnection::sessionBus(), this);
    // The resume point is saved when the application quits, as it is when the window goes away;
    // then the audio threads end while the application object still exists.
    connect(qApp, &QCoreApplication::aboutToQuit, &player, [&player] {
        player.persistPlaybackSnapshot();
        player.shutDownAudio();
    });
}

QQuickWindow *LyraboxApp::loadWindow()
{
    m_engine = new QQmlApplicationEngine(this);
    prepareEngine(*m_engine);
    m_engine->load(QUrl(QStringLiteral("qrc:/Lyrabox/qml/Main.qml")));
    if (m_engine->rootObjects().isEmpty())
        return nullptr;
    auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    if (window) {
        auto *size = new WindowSizeMemory(*window, DefaultsStore::shared(), this);
        connect(qApp, &QCoreApplication::aboutToQuit, size, &WindowSizeMemory::save);
        // The imported songs were read on the pool while the screens loaded: the first frame
        // lists them, as it lists the music folder's kept index.
        LocalMusicImportService::shared().waitForIndex();
        window->show();
    }
    return window;
}

void LyraboxApp::watchLifecycle(QQuickWindow &window)
{
    // Hiding or minimising the window is the desktop's "going to the background": keep the resume
    // point then, as the application may be ended without a chance to quit cleanly.
    auto *phases = new ScenePhaseWatcher(window, this);
    connect(phases, &ScenePhaseWatcher::enteredBackground, &AudioPlayerService::shared(),
            &AudioPlayerService::persistPlaybackSnapshot);
    connect(phases, &ScenePhaseWatcher::enteredBackground, &LoggingService::shared(),
            &LoggingService::logAppBackground);
    // Nothing animates while the window is away: no level bars are computed, no disc turns and
    // nothing is redrawn.
    connect(phases, &ScenePhaseWatcher::enteredBackground, &AnimationClock::shared(),
            [] { AnimationClock::shared().setOnScreen(false); });
    connect(phases, &ScenePhaseWatcher::enteredForeground, &AnimationClock::shared(),
            [] { AnimationClock::shared().setOnScreen(true); });
}

void LyraboxApp::trimHeapAfterBursts(QQuickWindow &window)
{
    // The screens' first build, a library read or re-read, and the start of a song each leave
    // freed memory behind; two seconds after the last of them it goes back to the system.
    auto *trimmer = new HeapTrimmer(std::chrono::seconds(2), HeapTrimmer::systemTrim(), this);
    connect(&window, &QQuickWindow::frameSwapped, trimmer, &HeapTrimmer::request, Qt::SingleShotConnection);
    connect(&LyraboxViewModel::shared().catalog(), &LibraryCatalog::songsChanged, trimmer, &HeapTrimmer::request);
    connect(&AudioPlayerService::shared(), &AudioPlayerService::currentSongChanged, trimmer, &HeapTrimmer::request);
}

void LyraboxApp::runStartupWork()
{
    // The first frame listed the imported songs as their index holds them; their files are
    // checked now that it is on screen.
    LocalMusicImportService::shared().checkIndexedFiles();
    BackendStartup::run(LoggingService::shared(), UpdateService::shared(), AnnouncementService::shared());
}

void LyraboxApp::prepareEngine(QQmlEngine &engine)
{
    // The module's qmldir lies at qrc:/Lyrabox/qmldir; without this path `import Lyrabox` sees only
    // its C++ types, not its QML components.
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImageProvider(QLatin1String(SymbolImageProvider::providerId),
                            new SymbolImageProvider(SymbolCatalogue::shared()));
    static QNetworkAccessManager &imageNetwork = DesktopProxy::use(*new QNetworkAccessManager());
    engine.addImageProvider(QLatin1String(RemoteImageProvider::providerId), new RemoteImageProvider(imageNetwork));
    engine.addImageProvider(QLatin1String(ArtworkImageProvider::providerId), new ArtworkImageProvider);
    engine.addImageProvider(QLatin1String(SoftShadowImageProvider::providerId), new SoftShadowImageProvider);
    engine.addImageProvider(QLatin1String(PlaylistCoverStore::providerId),
                            new PlaylistCoverImageProvider(PlaylistCoverStore::shared()));
    engine.addImageProvider(AppearanceImageProvider::kProviderId,
                            new AppearanceImageProvider(ThemeService::shared().pictures()));
    engine.addImageProvider(ImageCropperViewModel::providerId,
                            new AppearanceImageProvider(ImageCropperViewModel::sharedPictures()));
}
