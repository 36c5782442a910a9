#include "app/LyraboxApp.h"

#include "app/ScenePhaseWatcher.h"
#include "platform/images/RemoteImageProvider.h"
#include "platform/images/SymbolCatalogue.h"
#include "platform/images/SymbolImageProvider.h"
#include "platform/mpris/MprisService.h"
#include "services/navidrome/NavidromeService.h"
#include "services/player/AudioPlayerService.h"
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
    // The Navidrome servers are read at start, as the cloud screens and the lyrics expect them.
    NavidromeService::shared();
    new MprisService(player.nowPlayingCenter(), QDBusConnection::sessionBus(), this);
    // The resume point is saved when the application quits, as it is when the window goes away.
    connect(qApp, &QCoreApplication::aboutToQuit, &player, &AudioPlayerService::persistPlaybackSnapshot);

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
    static QNetworkAccessManager *imageNetwork = new QNetworkAccessManager();
    engine.addImageProvider(QLatin1String(RemoteImageProvider::providerId), new RemoteImageProvider(*imageNetwork));
}
