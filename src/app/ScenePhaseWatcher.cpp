#include "app/ScenePhaseWatcher.h"

ScenePhaseWatcher::ScenePhaseWatcher(QWindow &window, QObject *parent)
    : QObject(parent)
{
    connect(&window, &QWindow::visibilityChanged, this, &ScenePhaseWatcher::onVisibilityChanged);
}

void ScenePhaseWatcher::onVisibilityChanged(QWindow::Visibility visibility)
{
    const bool offScreen = visibility == QWindow::Hidden || visibility == QWindow::Minimized;
    if (offScreen && !m_inBackground)
        emit enteredBackground();
    m_inBackground = offScreen;
}
