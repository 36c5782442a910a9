#include "ControlSweep.h"

#include "PointerReach.h"
#include "ScreenPixels.h"

#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <functional>

namespace {

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// QObject keeps isSignalConnected to itself and its subclasses; a pointer to the member taken
// through a subclass may call it on any object. It sees QML signal handlers too.
struct SignalConnections : QObject
{
    static bool connected(const QObject *sender, const QMetaMethod &signal)
    {
        return (sender->*(&SignalConnections::isSignalConnected))(signal);
    }
};

// A mouse area that answers a press: a handler of one of its press signals, or something it drags.
// One that answers nothing only keeps presses from what lies below it (a card over a dimmed
// backdrop that a click outside dismisses).
bool answersAPress(const QQuickItem *mouseArea)
{
    const QObject *dragged = mouseArea->property("drag").value<QObject *>();
    if (dragged && dragged->property("target").value<QObject *>())
        return true;
    const QMetaObject *type = mouseArea->metaObject();
    for (int index = 0; index < type->methodCount(); ++index) {
        const QMetaMethod method = type->method(index);
        if (method.methodType() == QMetaMethod::Signal
            && QByteArrayList{"pressed", "released", "clicked", "doubleClicked", "pressAndHold", "positionChanged"}
                   .contains(method.name())
            && SignalConnections::connected(mouseArea, method))
            return true;
    }
    return false;
}

// What a user presses, drags or types into: the controls that act on a press (a swiped list row
// takes the presses on its content itself). The screen is the rectangle of the screen or pop-up
// looked at.
bool isControl(const QQuickItem *item, const QRectF &screen)
{
    for (const char *type : {"QQuickAbstractButton", "QQuickSlider", "QQuickRangeSlider", "QQuickComboBox",
                             "QQuickSpinBox", "QQuickDial", "SwipeActionArea"})
        if (item->inherits(type))
            return true;
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return !item->property("readOnly").toBool();
    if (item->inherits("QQuickMouseArea")) {
        // A screen's or sheet's backstop, which keeps presses and the wheel from what lies below,
        // lies under everything on it.
        const QRectF covered = sceneRect(item);
        if (covered.contains(screen) || covered.contains(QRectF(QPointF(), item->window()->size())))
            return false;
        return item->property("enabled").toBool() && (item->acceptedMouseButtons() & Qt::LeftButton)
               && answersAPress(item);
    }
    return PointerReach::hasPressHandler(item, Qt::LeftButton);
}

// A view that turns page by page (a swipe view's list): its other pages are not scrolled to, the
// caller turns to each.
bool isPaged(const QQuickItem *item)
{
    constexpr int strictlyEnforceRange = 2;
    return item->inherits("QQuickFlickable") && item->property("highlightRangeMode").toInt() == strictlyEnforceRange;
}

struct Axis
{
    const char *position;
    const char *origin;
    const char *content;
    const char *leadingMargin;
    const char *trailingMargin;
    bool vertical;
};

constexpr Axis vertical{"contentY", "originY", "contentHeight", "topMargin", "bottomMargin", true};
constexpr Axis horizontal{"contentX", "originX", "contentWidth", "leftMargin", "rightMargin", false};

// The first and last place the view's content can be scrolled to along the axis.
std::pair<qreal, qreal> scrollRange(const QQuickItem *view, const Axis &axis)
{
    const qreal origin = view->property(axis.origin).toReal();
    const qreal size = axis.vertical ? view->height() : view->width();
    return {origin - view->property(axis.leadingMargin).toReal(),
            origin + view->property(axis.content).toReal() + view->property(axis.trailingMargin).toReal() - size};
}

bool scrolls(const QQuickItem *item)
{
    if (!item->inherits("QQuickFlickable") || !item->property("interactive").toBool() || isPaged(item))
        return false;
    for (const Axis &axis : {vertical, horizontal})
        if (const auto [first, last] = scrollRange(item, axis); last > first + 0.5)
            return true;
    return false;
}

// Moves the view along the axis from its first place to its last, half a view at a time, so
// that each control's centre passes through the middle of the view, and calls look at each stop.
// A list that estimates its length from the rows it has made may grow as it goes.
void scrollAlong(QQuickItem *view, const Axis &axis, const std::function<void()> &look)
{
    auto [at, last] = scrollRange(view, axis);
    if (last <= at + 0.5) {
        look();
        return;
    }
    const qreal step = std::max<qreal>(1, (axis.vertical ? view->height() : view->width()) / 2);
    for (int stop = 0; stop < 500; ++stop) {
        view->setProperty(axis.position, at);
        look();
        last = scrollRange(view, axis).second;
        if (at >= last - 0.5)
            return;
        at = std::min(at + step, last);
    }
}

} // namespace

void ControlSweep::look(const QList<QQuickItem *> &roots)
{
    for (QQuickItem *root : roots) {
        m_screen = sceneRect(root);
        for (QQuickItem *view : lookUnder(root))
            scrollThrough(view);
    }
}

QList<QQuickItem *> ControlSweep::lookUnder(QQuickItem *root)
{
    QList<QQuickItem *> views;
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *next = pending.takeFirst();
        if (!next->isVisible() || next->opacity() <= 0.01 || !next->isEnabled() || next->inherits("QQuickOverlay"))
            continue;
        if (next != root && scrolls(next)) {
            views.append(next);
            continue;
        }
        pending.append(next->childItems());
        if (isControl(next, m_screen))
            consider(next);
    }
    return views;
}

void ControlSweep::consider(QQuickItem *control)
{
    const QPointF centre = control->mapToScene(QPointF(control->width() / 2, control->height() / 2));
    // On a page of a paged view that is not the one shown.
    for (const QQuickItem *up = control->parentItem(); up; up = up->parentItem())
        if (isPaged(up) && !sceneRect(up).contains(centre))
            return;
    Finding &finding = m_findings[control];
    if (finding.control != control)
        finding = {control, PointerReach::describe(control), false, {}};
    if (finding.reached)
        return;
    const QString at = QStringLiteral(" at %1,%2").arg(qRound(centre.x())).arg(qRound(centre.y()));
    if (control->width() > 0 && control->height() > 0 && !ScreenPixels::visibleRect(control).contains(centre)) {
        // A reason seen in view says more than being out of it elsewhere.
        if (finding.why.isEmpty() || finding.why.startsWith(QLatin1String("never in view")))
            finding.why = QStringLiteral("never in view, last") + at;
        return;
    }
    const QString why = PointerReach::obstacleAtCentre(control, m_minimumSize);
    finding.reached = why.isEmpty();
    finding.why = finding.reached ? QString() : why + at;
}

void ControlSweep::scrollThrough(QQuickItem *view)
{
    const qreal startX = view->property("contentX").toReal();
    const qreal startY = view->property("contentY").toReal();
    scrollAlong(view, vertical, [&] {
        scrollAlong(view, horizontal, [&] {
            for (QQuickItem *inner : lookUnder(view))
                scrollThrough(inner);
        });
    });
    view->setProperty("contentX", startX);
    view->setProperty("contentY", startY);
}

int ControlSweep::checked() const
{
    return int(std::count_if(m_findings.cbegin(), m_findings.cend(),
                             [](const Finding &finding) { return finding.reached || finding.control; }));
}

QStringList ControlSweep::faults() const
{
    QStringList lines;
    for (const Finding &finding : m_findings)
        if (!finding.reached && finding.control)
            lines.append(finding.describe + QStringLiteral(": ") + finding.why);
    lines.sort();
    return lines;
}
