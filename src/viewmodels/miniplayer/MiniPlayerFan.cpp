/*
 * Computes the control fan's geometry from fixed angles: each action has an angle for the right
 * side, turned by 180° for the left, on a circle of overlayRadius around the disc. determineAction
 * picks the badge nearest a swipe's translation, actionAt hit-tests a click against the badge
 * circles, and isTrigger decides whether a swipe opens the fan. drawingOrder fixes the iteration
 * order that every lookup and tie-break follows. symbol and label give each action its text.
 */
#include "viewmodels/miniplayer/MiniPlayerFan.h"

#include <QtMath>

#include <cmath>
#include <limits>

namespace {

// Degrees from the positive x axis, y downward, for the fan on the right; the left fan is the
// same turned by 180°.
double rightSideAngle(MiniPlayerFan::ControlAction action)
{
    using Action = MiniPlayerFan::ControlAction;
    switch (action) {
    case Action::Locate: return -60;
    case Action::Previous: return -30;
    case Action::PlayPause: return 0;
    case Action::Next: return 30;
    case Action::Favorite: return 60;
    }
    // Reached only for a value no case names; it gets the PlayPause angle.
    return 0;
}

} // namespace

QList<MiniPlayerFan::ControlAction> MiniPlayerFan::drawingOrder()
{
    return {ControlAction::Locate, ControlAction::Previous, ControlAction::PlayPause, ControlAction::Next,
            ControlAction::Favorite};
}

bool MiniPlayerFan::actionSort(ControlAction first, ControlAction second)
{
    const QList<ControlAction> order = drawingOrder();
    // Ranks by index in drawingOrder: Locate < Previous < PlayPause < Next < Favorite.
    return order.indexOf(first) < order.indexOf(second);
}

QHash<MiniPlayerFan::ControlAction, QPointF> MiniPlayerFan::actionPositions(OverlaySide side)
{
    QHash<ControlAction, QPointF> positions;
    for (const ControlAction action : drawingOrder()) {
        // Example: Next on the left is 30 + 180 = 210°, giving (cos 210°·92, sin 210°·92) ≈
        // (-79.7, -46); with y downward, negative y lies above the disc.
        const double degrees = rightSideAngle(action) + (side == OverlaySide::Left ? 180 : 0);
        const double theta = qDegreesToRadians(degrees);
        positions.insert(action, QPointF(std::cos(theta) * overlayRadius, std::sin(theta) * overlayRadius));
    }
    return positions;
}

std::optional<MiniPlayerFan::ControlAction> MiniPlayerFan::determineAction(QPointF translation, OverlaySide side)
{
    // A swipe that has just opened the fan at 12 points picks nothing until it has gone 20 points
    // from the press.
    if (std::hypot(translation.x(), translation.y()) < selectionMinDistance)
        return std::nullopt;
    const QHash<ControlAction, QPointF> positions = actionPositions(side);
    std::optional<ControlAction> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    // There is no upper bound: any translation past the dead zone picks some badge, however far
    // beyond the circle.
    for (const ControlAction action : drawingOrder()) {
        const QPointF point = positions.value(action);
        const double distance = std::hypot(translation.x() - point.x(), translation.y() - point.y());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = action;
        }
    }
    return best;
}

std::optional<MiniPlayerFan::ControlAction> MiniPlayerFan::actionAt(QPointF offset, OverlaySide side)
{
    const QHash<ControlAction, QPointF> positions = actionPositions(side);
    for (const ControlAction action : drawingOrder()) {
        const QPointF point = positions.value(action);
        // A point exactly on the rim, 23 points from a centre, counts as inside. Neighbouring
        // centres are 30° apart, about 47.6 points, so circles of radius 23 never overlap and at
        // most one badge matches.
        if (std::hypot(offset.x() - point.x(), offset.y() - point.y()) <= overlayButtonSize / 2)
            return action;
    }
    return std::nullopt;
}

bool MiniPlayerFan::isTrigger(QPointF translation, OverlaySide side)
{
    // Mostly horizontal means |y|·0.8 < |x|: (15, 10) qualifies since 8 < 15, while (15, 20) does
    // not since 16 > 15.
    const bool horizontal = std::abs(translation.y()) * 0.8 < std::abs(translation.x());
    if (!horizontal)
        return false;
    // The right side needs x ≥ 12 and the left x ≤ -12, so (12, 0) triggers only on the right.
    return side == OverlaySide::Right ? translation.x() >= swipeTriggerDistance
                                      : translation.x() <= -swipeTriggerDistance;
}

QString MiniPlayerFan::symbol(ControlAction action, bool isFavorite)
{
    switch (action) {
    case ControlAction::PlayPause: return QStringLiteral("playpause.fill");
    case ControlAction::Next: return QStringLiteral("arrow.forward");
    case ControlAction::Previous: return QStringLiteral("arrow.backward");
    case ControlAction::Locate: return QStringLiteral("location.fill");
    case ControlAction::Favorite: return isFavorite ? QStringLiteral("heart.fill") : QStringLiteral("heart");
    }
    return {};
}

QString MiniPlayerFan::label(ControlAction action, bool isFavorite)
{
    switch (action) {
    case ControlAction::PlayPause: return QStringLiteral("播放/暂停");
    case ControlAction::Next: return QStringLiteral("下一首");
    case ControlAction::Previous: return QStringLiteral("上一首");
    case ControlAction::Locate: return QStringLiteral("定位");
    case ControlAction::Favorite: return isFavorite ? QStringLiteral("取消喜欢") : QStringLiteral("喜欢");
    }
    return {};
}
