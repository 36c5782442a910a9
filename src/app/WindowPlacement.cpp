/*
 * Computes the content geometry against the screen's available area with the frame removed. Sizes
 * are raised to the minimum, then capped at that room. opening centres a fitted rect, and kept
 * fits and clamps only a window that does not fit.
 */
#include "app/WindowPlacement.h"

#include <algorithm>

WindowPlacement::WindowPlacement(const QRect &available, const QMargins &frame, QSize minimum)
    : m_available(available)
    , m_frame(frame)
    , m_minimum(minimum)
{
}

QSize WindowPlacement::room() const
{
    return m_available.marginsRemoved(m_frame).size();
}

QSize WindowPlacement::fittedSize(QSize wanted) const
{
    // Example: with a minimum of 360x600 and a room of 1000x500, a wanted 300x900 becomes 360x900
    // and then 360x500, so the screen wins over the minimum.
    return wanted.expandedTo(m_minimum).boundedTo(room());
}

QRect WindowPlacement::opening(QSize wanted) const
{
    QRect content(QPoint(), fittedSize(wanted));
    content.moveCenter(m_available.marginsRemoved(m_frame).center());
    return kept(content);
}

QRect WindowPlacement::kept(const QRect &content) const
{
    if (m_available.contains(content.marginsAdded(m_frame)))
        return content;
    QRect fitted(content.topLeft(), fittedSize(content.size()));
    const QRect inner = m_available.marginsRemoved(m_frame);
    // Moved in from whichever edge it crossed; a window as large as the room sits at its top left.
    fitted.moveLeft(std::clamp(fitted.left(), inner.left(), std::max(inner.left(), inner.right() - fitted.width() + 1)));
    fitted.moveTop(std::clamp(fitted.top(), inner.top(), std::max(inner.top(), inner.bottom() - fitted.height() + 1)));
    return fitted;
}
