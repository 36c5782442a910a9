#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the window goes on a screen. The whole window, its frame and title bar included, lies
// inside the screen's available area (the desktop's panels left out), so the tab bar at the bottom
// of the content is always on screen: a size asked for is made smaller where it does not fit, and
// a window that has come to run off the area is moved back in. Plain values; any thread.
class WindowPlacement
{
public:
    // `frame` is what the desktop draws around the content (zero where nothing does or before
    // the desktop has said); `minimum` is the content's minimum size, given up only where the
    // screen is smaller still.
    WindowPlacement(const QRect &available, const QMargins &frame, QSize minimum);

    // The largest content size up to `wanted` that fits, not below the minimum where it fits.
    QSize fittedSize(QSize wanted) const;
    // The content's geometry for a window first shown at `wanted`: fitted and centred.
    QRect opening(QSize wanted) const;
    // The content's geometry for a window now at `content`: unchanged when the whole window lies
    // inside the area, else fitted and moved just far enough to lie inside it.
    QRect kept(const QRect &content) const;

private:
    QSize room() const;

    QRect m_available;
    QMargins m_frame;
    QSize m_minimum;
};
