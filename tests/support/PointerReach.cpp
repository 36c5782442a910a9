#include "PointerReach.h"

#include <algorithm>

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

bool isOverlay(const QQuickItem *item)
{
    return item->inherits("QQuickOverlay");
}

// Accepting a button only lets the press be offered: a plain item, a text away from a link or a
// control's drawn part turns it down and the press goes on to what lies below. These kinds keep it.
bool keepsPress(const QQuickItem *item)
{
    // A mouse area of its own: it may be switched off while the item stays enabled.
    if (item->inherits("QQuickMouseArea"))
        return item->property("enabled").toBool();
    for (const char *type : {"QQuickControl", "QQuickFlickable", "QQuickPathView",
                             "QQuickMultiPointTouchArea", "QQuickPinchArea", "SwipeActionArea"})
        if (item->inherits(type))
            return true;
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return !item->property("readOnly").toBool() || item->property("selectByMouse").toBool();
    return false;
}

bool takesPress(const QQuickItem *item, Qt::MouseButton button)
{
    return ((item->acceptedMouseButtons() & button) && keepsPress(item)) || PointerReach::hasPressHandler(item, button);
}

// A modal pop-up's shade takes every press outside the pop-up.
bool shadesTheWindow(const QQuickItem *overlay)
{
    const QList<QQuickItem *> children = overlay->childItems();
    return std::any_of(children.begin(), children.end(), [](const QQuickItem *child) {
        const QObject *popup = child->parent();
        return child->isVisible() && popup && popup->property("modal").toBool()
            && popup->property("visible").toBool();
    });
}

QQuickItem *takerUnder(QQuickItem *item, QPointF scenePoint, Qt::MouseButton button)
{
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    const bool inside = item->contains(item->mapFromScene(scenePoint));
    if (item->clip() && !inside)
        return nullptr;
    // The topmost first: higher z, then the later of equal siblings.
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto child = children.crbegin(); child != children.crend(); ++child)
        if (QQuickItem *found = takerUnder(*child, scenePoint, button))
            return found;
    if (isOverlay(item))
        return shadesTheWindow(item) ? item : nullptr;
    return inside && takesPress(item, button) ? item : nullptr;
}

qreal shownOpacity(const QQuickItem *item)
{
    qreal opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

} // namespace

QQuickItem *PointerReach::taker(QQuickWindow *window, QPointF scenePoint, Qt::MouseButton button)
{
    return takerUnder(window->contentItem(), scenePoint, button);
}

bool PointerReach::hasPressHandler(const QQuickItem *item, Qt::MouseButton button)
{
    const QObjectList children = item->children();
    return std::any_of(children.begin(), children.end(), [button](const QObject *child) {
        return (child->inherits("QQuickTapHandler") || child->inherits("QQuickDragHandler"))
            && child->property("enabled").toBool()
            && (child->property("acceptedButtons").value<Qt::MouseButtons>() & button);
    });
}

QString PointerReach::describe(const QQuickItem *item)
{
    QString name = QString::fromLatin1(item->metaObject()->className());
    // QML types carry their file's name and a suffix: the type name is what reads.
    name = name.section(QLatin1String("_QML"), 0, 0);
    if (!item->objectName().isEmpty())
        return name + QLatin1Char(' ') + item->objectName();
    // An unnamed item reads by the file that declares it and the nearest named item it lies in.
    if (const QQmlContext *context = qmlContext(item))
        name += QLatin1String(" of ") + context->baseUrl().fileName();
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem())
        if (!up->objectName().isEmpty())
            return name + QLatin1String(" in ") + up->objectName();
    return name;
}

QString PointerReach::obstacle(const QQuickItem *target, QPointF at, Qt::MouseButton button)
{
    if (!target)
        return QStringLiteral("no item");
    if (!target->isVisible())
        return QStringLiteral("hidden");
    if (!target->isEnabled())
        return QStringLiteral("disabled");
    if (shownOpacity(target) <= 0)
        return QStringLiteral("fully transparent");
    if (target->width() < 1 || target->height() < 1)
        return QStringLiteral("%1×%2 px").arg(target->width()).arg(target->height());
    QQuickWindow *window = target->window();
    if (!window)
        return QStringLiteral("in no window");
    const QPointF scenePoint = target->mapToScene(at);
    if (!QRectF(QPointF(), window->size()).contains(scenePoint))
        return QStringLiteral("outside the window");
    const QQuickItem *taker = PointerReach::taker(window, scenePoint, button);
    if (!taker)
        return QStringLiteral("nothing there takes a press");
    if (isOverlay(taker))
        return QStringLiteral("under a modal pop-up's shade");
    // The press goes to the target, to a part of it that answers for it (a swipe row's song row),
    // or, for a target that takes no press itself, to the handler it lies in (a row's label).
    if (taker == target || target->isAncestorOf(taker))
        return {};
    if (!takesPress(target, button) && taker->isAncestorOf(target))
        return {};
    return QStringLiteral("under %1").arg(describe(taker));
}

QString PointerReach::obstacleAtCentre(const QQuickItem *target, qreal minimum)
{
    if (target && (target->width() < minimum || target->height() < minimum))
        return QStringLiteral("%1×%2 px").arg(target->width()).arg(target->height());
    return obstacle(target, target ? QPointF(target->width() / 2, target->height() / 2) : QPointF(), Qt::LeftButton);
}
