#include "app/LyraboxApp.h"

#include "app/ScenePhaseWatcher.h"
#include "platform/images/SymbolCatalogue.h"
#include "platform/images/SymbolImageProvider.h"
#include "platform/DefaultsStore.h"
#include "platform/SystemAppearance.h"
#include "platform/medialibrary/SystemMusicLibrary.h"
#include "platform/mpris/MprisService.h"
#include "services/equalizer/EqualizerService.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/MediaLibraryService.h"
#include "services/library/MultiSelectManager.h"
#include "services/library/PlaylistService.h"
#include "services/lyrics/LyricsOffsetService.h"
#include "services/online/APIConfigService.h"
#include "services/player/AudioPlayerService.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ThemeService.h"

#include <QGuiApplication>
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
    createSharedServices();
}

// Every shared service is made here, on the main thread, before any window, QML binding or worker
// thread can ask for one first: a QObject belongs to the thread that made it, QML cannot bind to
// an object of another thread, and a value read on a worker (an online song's addresses read the
// API setting) would otherwise make its service there. The order follows their dependencies.
void LyraboxApp::createSharedServices()
{
    DefaultsStore::shared();
    SystemAppearance::shared();
    ThemeManager::shared();
    // The appearance settings, and with them the theme switcher, exist before any window does.
    ThemeService::shared();
    APIConfigService::shared();
    LyricsOffsetService::shared();
    LocalMusicImportService::shared();
    SystemMusicLibrary::shared();
    MediaLibraryService::shared();
    PlaylistService::shared();
    MultiSelectManager::shared();
    EqualizerService::shared();
    AudioPlayerService::shared();
    SymbolCatalogue::shared();
}

LyraboxApp::~LyraboxApp() = default;

int LyraboxApp::run()
{
    AudioPlayerService &player = AudioPlayerService::shared();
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
}
