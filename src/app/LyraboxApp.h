#pragma once

#include <QObject>

class QQmlApplicationEngine;
class QQmlEngine;

// The composition root: creates the shared services, wires them together in one place and shows
// the main window. Lives for the whole process.
class LyraboxApp : public QObject
{
    Q_OBJECT

public:
    explicit LyraboxApp(QObject *parent = nullptr);
    ~LyraboxApp() override;

    // Loads the window and runs the event loop; returns the process exit code.
    int run();

    // What any engine showing our QML needs: the module's import path and our image providers.
    // The window's engine and the QML tests use it alike.
    static void prepareEngine(QQmlEngine &engine);

private:
    void createSharedServices();

    QQmlApplicationEngine *m_engine = nullptr;
};
