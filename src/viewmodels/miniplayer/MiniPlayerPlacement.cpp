/*
 * Computes where the disc may stand from the container size the caller stored: a default place
 * above the tab bar, a clamp inside the margins and insets on each axis, and a horizontal snap to
 * the near side on a drop.
 */
#include "viewmodels/miniplayer/MiniPlayerPlacement.h"

#include <algorithm>

QPointF MiniPlayerPlacement::defaultPosition() const
{
    // Example: 400×800 with no inset gives (400 − 28 − 20, 800 − 28 − 49 − 80) = (352, 643).
    return {width - discSize / 2 - 20, height - discSize / 2 - defaultTabBarHeight - bottomInset - 80};
}

QPointF MiniPlayerPlacement::clamped(QPointF candidate) const
{
    const double minX = discRadius + edgeMargin;
    const double maxX = width - discRadius - edgeMargin;
    const double minY = discRadius + edgeMargin + topInset;
    const double maxY = height - discRadius - tabBarHeight - bottomInset - edgeMargin;
    return {std::max(minX, std::min(maxX, candidate.x())), std::max(minY, std::min(maxY, candidate.y()))};
}

QPointF MiniPlayerPlacement::dropped(QPointF candidate) const
{
    QPointF place = clamped(candidate);
    // With width 400, an x below 91 snaps to 41 and an x above 309 snaps to 359.
    if (place.x() < discRadius + snapZone)
        place.setX(discRadius + edgeMargin);
    else if (place.x() > width - snapZone - discRadius)
        place.setX(width - discRadius - edgeMargin);
    return place;
}

MiniPlayerFan::OverlaySide MiniPlayerPlacement::overlaySide(double x) const
{
    // An x exactly in the middle counts as the left half, so the fan opens right.
    return x > width / 2 ? MiniPlayerFan::OverlaySide::Left : MiniPlayerFan::OverlaySide::Right;
}
