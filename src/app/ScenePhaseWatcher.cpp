/*
 * Reduces visibility changes to edges. Hidden or Minimized counts as off screen, and a signal
 * fires only when that state flips, so a move from minimised to hidden emits nothing.
 */
#include "app/ScenePhaseWatcher.h"

ScenePhaseWatcher::ScenePhaseWatcher(QWindow &window, QObject *parent)
    : QObject(parent)
{
    connect(&window, &QWindow::visibilityChanged, this, &ScenePhaseWatcher::onVisibilityChanged);
}

void ScenePhaseWatcher::onVisibilityChanged(QWindow::Visibility visibility)
{
    const bool offScreen = visibility == QWindow::Hidden || visibility == QWindow::Minimized;
    const bool wasInBackground = m_inBackground;
    m_inBackground = offScreen;
    if (offScreen && !wasInBackground)
        emit enteredBackground();
    else if (!offScreen && wasInBackground)
        emit enteredForeground();
}
