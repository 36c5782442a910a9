#include "PointerReach.h"

#include <algorithm>

#include <QQuickItem>
#include <QQuickWindow>

namespace {

bool isOverlay(const QQuickItem *item)
{
    return item->inherits("QQuickOverlay");
}

bool takesPress(const QQuickItem *item)
{
    return (item->acceptedMouseButtons() & Qt::LeftButton) || PointerReach::hasPressHandler(item);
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

QQuickItem *takerUnder(QQuickItem *item, QPointF scenePoint)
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
        if (QQuickItem *found = takerUnder(*child, scenePoint))
            return found;
    if (isOverlay(item))
        return shadesTheWindow(item) ? item : nullptr;
    return inside && takesPress(item) ? item : nullptr;
}

qreal shownOpacity(const QQuickItem *item)
{
    qreal opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

} // namespace

QQuickItem *PointerReach::taker(QQuickWindow *window, QPointF scenePoint)
{
    return takerUnder(window->contentItem(), scenePoint);
}

bool PointerReach::hasPressHandler(const QQuickItem *item)
{
    const QObjectList children = item->children();
    return std::any_of(children.begin(), children.end(), [](const QObject *child) {
        return (child->inherits("QQuickTapHandler") || child->inherits("QQuickDragHandler"))
            && child->property("enabled").toBool();
    });
}

QString PointerReach::describe(const QQuickItem *item)
{
    QString name = QString::fromLatin1(item->metaObject()->className());
    // QML types carry their file's name and a suffix: the type name is what reads.
    name = name.section(QLatin1String("_QML"), 0, 0);
    return item->objectName().isEmpty() ? name : name + QLatin1Char(' ') + item->objectName();
}

QString PointerReach::obstacle(const QQuickItem *target, QPointF at)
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
    const QQuickItem *taker = PointerReach::taker(window, scenePoint);
    if (!taker)
        return QStringLiteral("nothing there takes a press");
    if (isOverlay(taker))
        return QStringLiteral("under a modal pop-up's shade");
    if (taker == target || target->isAncestorOf(taker) || taker->isAncestorOf(target))
        return {};
    return QStringLiteral("under %1").arg(describe(taker));
}

QString PointerReach::obstacleAtCentre(const QQuickItem *target, qreal minimum)
{
    if (target && (target->width() < minimum || target->height() < minimum))
        return QStringLiteral("%1×%2 px").arg(target->width()).arg(target->height());
    return obstacle(target, target ? QPointF(target->width() / 2, target->height() / 2) : QPointF());
}
