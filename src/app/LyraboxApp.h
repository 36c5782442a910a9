#pragma once

#include <QObject>

class QQmlApplicationEngine;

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

private:
    QQmlApplicationEngine *m_engine = nullptr;
};
