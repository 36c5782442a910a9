#include "app/LyraboxApp.h"

#include "app/ScenePhaseWatcher.h"
#include "app/WindowSizeMemory.h"
#include "platform/DefaultsStore.h"
#include "platform/images/SymbolCatalogue.h"
#include "platform/images/SymbolImageProvider.h"
#include "platform/mpris/MprisService.h"
#include "services/import/LocalMusicImportService.h"
#include "services/player/AudioPlayerService.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ThemeService.h"
#include "viewmodels/LyraboxViewModel.h"

#include <QGuiApplication>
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
    QGuiApplication::setDesktopFileName(QStringLiteral("lyrabox"));
}

LyraboxApp::~LyraboxApp() = default;

bool LyraboxApp::start()
{
    createServices();
    m_window = loadWindow();
    if (!m_window)
        return false;
    watchLifecycle(*m_window);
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

void LyraboxApp::createServices()
{
    // The theme first: the appearance settings and the theme switcher exist before any window.
    ThemeService::shared();
    ThemeManager::shared();
    // The view model takes the player, the music library, the playlists and the import store, and
    // starts loading the music library.
    LyraboxViewModel &viewModel = LyraboxViewModel::shared();
    AudioPlayerService &player = viewModel.audioPlayer();
    // The import store reads its index in the background so the window shows first; the last song
    // is restored once the index is in, as it may be one of the imported songs.
    LocalMusicImportService &importStore = viewModel.importService();
    if (importStore.isIndexLoaded())
        player.restoreLastPlaybackState();
    else
        connect(&importStore, &LocalMusicImportService::indexLoaded, &player,
                &AudioPlayerService::restoreLastPlaybackState, Qt::SingleShotConnection);

    // Backend services (announcements, updates, usage events) are created here, after the view
    // model, when they exist.

    new MprisService(player.nowPlayingCenter(), QDBusConnection::sessionBus(), this);
    // The resume point is saved when the application quits, as it is when the window goes away.
    connect(qApp, &QCoreApplication::aboutToQuit, &player, &AudioPlayerService::persistPlaybackSnapshot);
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
    // The background usage event is logged here, after the snapshot, once the usage log exists.
}

void LyraboxApp::runStartupWork()
{
    // The backend's start-up work goes here, in this order, once its services exist: the launch
    // usage event at once; then, without waiting, the version check, and after it the announcement
    // check unless the version check found a forced update (which also removes the announcement
    // layer of Main.qml).
}

void LyraboxApp::prepareEngine(QQmlEngine &engine)
{
    // The module's qmldir lies at qrc:/Lyrabox/qmldir; without this path `import Lyrabox` sees only
    // its C++ types, not its QML components.
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImageProvider(QLatin1String(SymbolImageProvider::providerId),
                            new SymbolImageProvider(SymbolCatalogue::shared()));
}
