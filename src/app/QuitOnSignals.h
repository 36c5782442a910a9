#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (log-out, shutdown, kill), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal went
// away) end the application the way the quit shortcut does, so what quitting saves (the resume
// point, the window size) is saved. The handler only writes the signal's number into a pipe; the
// main thread reads it through a socket notifier and quits the event loop there.
//
// One at a time in a process; it puts the previous handlers back when it goes. Main thread.
class QuitOnSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignals(QObject *parent = nullptr);
    ~QuitOnSignals() override;

    bool isInstalled() const { return m_notifier != nullptr; }

private:
    void onSignalArrived();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
};
