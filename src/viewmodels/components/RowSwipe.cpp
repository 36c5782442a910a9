/*
 * Runs RowSwipe's per-press state. press resets it, move decides once whether the drag belongs to
 * the row or the list, and release turns the state into an Outcome and settles the resting offset.
 * offset adds the live travel to the resting offset only while dragging.
 */
#include "viewmodels/components/RowSwipe.h"

#include <algorithm>
#include <cmath>

void RowSwipe::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled) {
        // A drag under way ends where it is: its release is no tap.
        m_declined = m_declined || m_dragging;
        m_dragging = false;
        close();
    }
}

void RowSwipe::press(QPointF point)
{
    m_pressed = true;
    m_declined = false;
    m_dragging = false;
    m_pressPoint = point;
    m_travel = 0;
}

bool RowSwipe::move(QPointF point)
{
    if (!m_pressed || m_declined || !m_enabled)
        return false;
    const QPointF travel = point - m_pressPoint;
    m_travel = travel.x();
    if (m_dragging)
        return false;
    const double across = std::abs(travel.x());
    const double along = std::abs(travel.y());
    // The up-or-down test comes first, so a diagonal with equal travel, say 10 and 10, is the
    // list's scroll and not the row's drag.
    if (along >= dragDistance && along >= across) {
        m_declined = true;
        return false;
    }
    m_dragging = across >= dragDistance;
    return m_dragging;
}

RowSwipe::Outcome RowSwipe::release()
{
    if (!m_pressed)
        return Outcome::None;
    m_pressed = false;
    if (m_declined)
        return Outcome::None;
    if (!m_dragging) {
        if (!isOpen())
            return Outcome::Tap;
        close();
        return Outcome::Closed;
    }
    // Read before m_dragging is cleared, since offset() counts the travel only while dragging;
    // with row 300 and action 88, showing 160 performs the action, 50 opens the row and 40 closes
    // it.
    const double shown = -offset();
    m_dragging = false;
    m_travel = 0;
    if (shown >= m_rowWidth / 2) {
        close();
        return Outcome::Action;
    }
    if (shown >= m_actionWidth / 2) {
        m_restingOffset = -m_actionWidth;
        return Outcome::Opened;
    }
    close();
    return Outcome::Closed;
}

void RowSwipe::cancel()
{
    m_pressed = false;
    m_dragging = false;
    m_travel = 0;
}

void RowSwipe::close()
{
    m_restingOffset = 0;
    m_travel = 0;
}

double RowSwipe::offset() const
{
    if (!m_dragging)
        return m_restingOffset;
    return std::clamp(m_restingOffset + m_travel, -m_rowWidth, 0.0);
}
