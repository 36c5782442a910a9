#pragma once

#include <QObject>
#include <QWindow>

// The desktop's stand-in for a scene going to the background: the window being hidden or
// minimised. Focus moving to another window is not a phase change. Main thread only.
class ScenePhaseWatcher : public QObject
{
    Q_OBJECT

public:
    explicit ScenePhaseWatcher(QWindow &window, QObject *parent = nullptr);

signals:
    // Once each time the window leaves the screen; not again until it has been shown again.
    void enteredBackground();
    // Once each time the window comes back on screen after leaving it.
    void enteredForeground();

private:
    void onVisibilityChanged(QWindow::Visibility visibility);

    bool m_inBackground = false;
};
