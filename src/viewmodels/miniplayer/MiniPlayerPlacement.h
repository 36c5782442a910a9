#pragma once

#include "viewmodels/miniplayer/MiniPlayerFan.h"

#include <QPointF>

// Where the mini player's disc may stand in its container: its default place, the bounds a drag
// is clamped to, the snap against the left and right edges when it is dropped near one, and the
// side its fan opens on. The disc's centre is meant throughout, in the container's coordinates,
// in points. A value type; the container's size and insets are given by the caller.
struct MiniPlayerPlacement
{
    static constexpr double discSize = 56;
    static constexpr double ringWidth = 3;
    // The disc with its ring.
    static constexpr double discRadius = (discSize + 2 * ringWidth) / 2;
    static constexpr double edgeMargin = 10;
    static constexpr double snapZone = 60;
    static constexpr double defaultTabBarHeight = 49;

    double width = 0;
    double height = 0;
    double topInset = 0;
    double bottomInset = 0;
    // The room kept free for the tab bar at the bottom.
    double tabBarHeight = defaultTabBarHeight;

    // Near the right edge, above the tab bar.
    QPointF defaultPosition() const;
    // Inside the margins, each coordinate on its own; where a range is empty its lower end wins.
    QPointF clamped(QPointF candidate) const;
    // Where a drag that reached the candidate puts the disc: clamped, then flush against the left
    // or right edge when within the snap zone of it. No vertical snap.
    QPointF dropped(QPointF candidate) const;
    MiniPlayerFan::OverlaySide overlaySide(double x) const;
};
