#pragma once

#include <QObject>

#include <memory>

class AppServices;

class QQmlApplicationEngine;
class QQmlEngine;
class QQuickWindow;

// The composition root: makes the services' owner (AppServices) on the main thread, makes every
// connection between them in one place, shows the window and runs the start-up work
// once it is on screen. Destroyed before the application object: the window first, then the services.
//
// Start-up order: the theme (so the first frame has its colours); the application view model,
// which takes the player, the music library, the playlists and the import store (whose index is
// read on the pool while the window loads, and waited for before the window is shown, so the first
// frame lists it), and starts the music library's load; the desktop media controls; the window;
// the last song restored once the import index is in; and, once the window is on screen, the
// backend's start-up work.
//
// Lifecycle: the window hidden or minimised is the background (the resume point is saved); quitting
// saves it too, and SIGTERM, SIGINT and SIGHUP quit as the quit shortcut does (QuitOnSignals);
// focus moving elsewhere is no change.
class LyraboxApp : public QObject
{
    Q_OBJECT

public:
    explicit LyraboxApp(QObject *parent = nullptr);
    ~LyraboxApp() override;

    // Creates the services and shows the window; false when the window could not be loaded.
    bool start();
    // start(), then the event loop; returns the process exit code.
    int run();
    // The main window once start() has succeeded.
    QQuickWindow *window() const { return m_window; }

    // What any engine showing our QML needs: the module's import path and our image providers.
    // The window's engine and the QML tests use it alike.
    static void prepareEngine(QQmlEngine &engine);

private:
    void createServices();
    void connectServices();
    // Loads Main.qml; the window, or none when it failed to load.
    QQuickWindow *loadWindow();
    void watchLifecycle(QQuickWindow &window);
    void trimHeapAfterBursts(QQuickWindow &window);
    void runStartupWork();

    std::unique_ptr<AppServices> m_services;
    QQmlApplicationEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;
};
