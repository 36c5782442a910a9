#include "app/LyraboxApp.h"

#include "app/ScenePhaseWatcher.h"
#include "platform/images/SymbolCatalogue.h"
#include "platform/images/SymbolImageProvider.h"
#include "platform/mpris/MprisService.h"
#include "services/online/APIConfigService.h"
#include "services/online/OnlineMusicService.h"
#include "services/player/AudioPlayerService.h"
#include "services/player/OnlineSongRoad.h"
#include "services/player/WebDAVPlaybackRoad.h"
#include "services/webdav/WebDAVService.h"
#include "services/webdav/WebDAVStreamingService.h"
#include "services/theme/ThemeService.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <QWindow>

#include <cstdio>

LyraboxApp::LyraboxApp(QObject *parent)
    : QObject(parent)
{
    QGuiApplication::setApplicationName(QStringLiteral("Lyrabox"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Lyrabox"));
    QGuiApplication::setApplicationVersion(QStringLiteral(LYRABOX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("lyrabox"));
    // The appearance settings, and with them the theme switcher, exist before any window does.
    ThemeService::shared();
}

LyraboxApp::~LyraboxApp() = default;

int LyraboxApp::run()
{
    AudioPlayerService &player = AudioPlayerService::shared();
    new MprisService(player.nowPlayingCenter(), QDBusConnection::sessionBus(), this);
    // The resume point is saved when the application quits, as it is when the window goes away.
    connect(qApp, &QCoreApplication::aboutToQuit, &player, &AudioPlayerService::persistPlaybackSnapshot);
    // Online songs: their play address is asked of the catalogue API, then streamed.
    auto *onlineRoad = new OnlineSongRoad(player, APIConfigService::shared(), *new QNetworkAccessManager(this),
                                          OnlineSongRoad::defaultLimits(), this);
    // The catalogue's state exists before the screens that read it.
    OnlineMusicService::shared();

    // The WebDAV road: songs whose addresses carry credentials stream from their cache download.
    WebDAVService &webdav = WebDAVService::shared();
    auto *webdavRoad = new WebDAVPlaybackRoad(player, WebDAVStreamingService::shared(), webdav, this);
    player.setRoads(AudioPlayerService::Roads{
        [webdavRoad](const QUrl &address) { webdavRoad->playWebDAVURL(address); },
        [onlineRoad](const OnlineSong &song, const QList<OnlineSong> &queue) { onlineRoad->playOnlineSong(song, queue); },
    });
    // A keychain that was still locked at start is asked again when the window comes forward.
    connect(qApp, &QGuiApplication::applicationStateChanged, &webdav, [&webdav](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            webdav.refreshMissingSongURLs();
    });

    m_engine = new QQmlApplicationEngine(this);
    prepareEngine(*m_engine);
    bool loaded = false;
    connect(m_engine, &QQmlApplicationEngine::objectCreated, this,
            [&loaded](QObject *object, const QUrl &) { loaded = object != nullptr; });
    m_engine->load(QUrl(QStringLiteral("qrc:/Lyrabox/qml/Main.qml")));
    if (!loaded) {
        std::fputs("Lyrabox 无法加载主窗口。\n", stderr);
        return 1;
    }
    // Hiding or minimising the window is the desktop's "going to the background": keep the
    // resume point then, as the application may be ended without a chance to quit cleanly.
    if (auto *window = qobject_cast<QWindow *>(m_engine->rootObjects().constFirst())) {
        auto *phases = new ScenePhaseWatcher(*window, this);
        connect(phases, &ScenePhaseWatcher::enteredBackground, &player,
                &AudioPlayerService::persistPlaybackSnapshot);
    }
    return QGuiApplication::exec();
}

void LyraboxApp::prepareEngine(QQmlEngine &engine)
{
    // The module's qmldir lies at qrc:/Lyrabox/qmldir; without this path `import Lyrabox` sees only
    // its C++ types, not its QML components.
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImageProvider(QLatin1String(SymbolImageProvider::providerId),
                            new SymbolImageProvider(SymbolCatalogue::shared()));
}
