#pragma once

#include <QPointF>
#include <QString>
#include <Qt>

class QQuickItem;
class QQuickWindow;

// Whether a real pointer can press an item: the screen tests' press helpers ask this before they
// press, so that a test only reaches what a user can. The window is asked which item a press at a
// point would go to, the way it delivers one: from the topmost item down, pop-ups above the page,
// past items that take no press, and no further than a clipping item's edge or a modal pop-up's
// shade.
//
// A press reaches an item when the item the window hands it to is the item itself, a part of it
// (an item inside it, such as a swipe row's song row taking the press for the row), or, for an
// item that takes no press of its own (a label, a drawn symbol), an ancestor that takes presses
// (the row's handler the label lies in). Anything else that takes the press is in the way.
class PointerReach
{
public:
    // The item that would take a press of that button at that point of the scene, or none: the
    // front-most that accepts the button or has a tap or drag handler.
    static QQuickItem *taker(QQuickWindow *window, QPointF scenePoint, Qt::MouseButton button);
    // Why a press at that point of the target (its own coordinates) would not reach it, in a few
    // words naming what is in the way; empty when it would. Reaching it means the press goes to the
    // target or an item inside it; for a target that takes no press itself, also to an item it lies
    // in (a row's label inside the row's handler).
    static QString obstacle(const QQuickItem *target, QPointF at, Qt::MouseButton button);
    // The same for a left press at the target's centre, for a target that must also be at least
    // minimum px wide and high.
    static QString obstacleAtCentre(const QQuickItem *target, qreal minimum = 1);
    // The item has an enabled tap or drag handler for the button, which takes a press on it.
    static bool hasPressHandler(const QQuickItem *item, Qt::MouseButton button);
    // The item's class and object name, for messages.
    static QString describe(const QQuickItem *item);
};
