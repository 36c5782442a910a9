/*
 * While the row is open, watches the row's window as an event filter. It emits turnedElsewhere on
 * any wheel event, and on a mouse press or touch begin with any point outside the row. It never
 * consumes the event.
 */
#include "viewmodels/components/SwipeElsewhereWatch.h"

#include <QPointerEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

SwipeElsewhereWatch::SwipeElsewhereWatch(QQuickItem *row)
    : m_row(row)
{
}

void SwipeElsewhereWatch::start()
{
    // Stopping first moves the filter if the row has changed windows, and never installs it twice.
    stop();
    m_window = m_row->window();
    if (m_window)
        m_window->installEventFilter(this);
}

void SwipeElsewhereWatch::stop()
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = nullptr;
}

bool SwipeElsewhereWatch::eventFilter(QObject *watched, QEvent *event)
{
    const auto outsideTheRow = [this](const QEventPoint &point) {
        return !m_row->contains(m_row->mapFromScene(point.scenePosition()));
    };
    switch (event->type()) {
    case QEvent::Wheel:
        emit turnedElsewhere();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        if (std::ranges::any_of(static_cast<QPointerEvent *>(event)->points(), outsideTheRow))
            emit turnedElsewhere();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
