#include "ScreenDriver.h"

#include "QuickItemSearch.h"

#include <algorithm>

#include <QDir>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

QQuickItem *ScreenDriver::item(const QString &objectName) const
{
    return QuickItemSearch::find(m_window->contentItem(), objectName);
}

bool ScreenDriver::shown(const QString &objectName) const
{
    const QQuickItem *found = item(objectName);
    return found && found->isVisible();
}

QObject *ScreenDriver::object(const QString &objectName) const
{
    // Items made by repeaters and loaders need not be QObject children of their visual parent:
    // walk the item tree and look at every item's own objects.
    QList<QObject *> found;
    for (QList<QQuickItem *> pending{m_window->contentItem()}; !pending.isEmpty();) {
        QQuickItem *next = pending.takeFirst();
        found += next->findChildren<QObject *>(objectName, Qt::FindDirectChildrenOnly);
        pending.append(next->childItems());
    }
    for (QObject *candidate : found)
        if (candidate->property("visible").toBool())
            return candidate;
    return found.isEmpty() ? nullptr : found.constFirst();
}

bool ScreenDriver::popupOpen(const QString &objectName) const
{
    const QObject *popup = object(objectName);
    return popup && popup->property("visible").toBool();
}

// Scrolls the nearest list or scroll view around the item so that the item lies in its view, as
// a user's wheel would.
static void reveal(QQuickItem *target)
{
    for (QQuickItem *up = target->parentItem(); up; up = up->parentItem()) {
        if (!up->inherits("QQuickFlickable"))
            continue;
        QQuickItem *content = up->property("contentItem").value<QQuickItem *>();
        if (!content)
            return;
        const qreal top = target->mapToItem(content, QPointF()).y();
        const qreal contentY = up->property("contentY").toReal();
        if (top >= contentY && top + target->height() <= contentY + up->height())
            return;
        const qreal highest = std::max<qreal>(0, up->property("contentHeight").toReal() - up->height());
        up->setProperty("contentY", std::clamp<qreal>(top - up->height() / 3, 0, highest));
        return;
    }
}

bool ScreenDriver::click(const QString &objectName, Qt::MouseButton button)
{
    QQuickItem *target = nullptr;
    if (!QTest::qWaitFor([&] { return (target = item(objectName)) && target->isVisible(); }))
        return false;
    reveal(target);
    const auto centre = [target] { return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)); };
    QPointF previous(-1, -1);
    // Click only once the target has stayed in one place (sheets and menus slide in).
    const auto settled = [&] {
        const QPointF now = centre();
        const bool same = now == previous;
        previous = now;
        return same && target->width() > 0 && QRectF(QPointF(), m_window->size()).contains(now);
    };
    if (!QTest::qWaitFor(settled))
        return false;
    QTest::mouseMove(m_window, centre().toPoint());
    QTest::qWait(30);
    QTest::mouseClick(m_window, button, {}, centre().toPoint());
    return true;
}

bool ScreenDriver::answerDialog(const QString &objectName, const char *property, const QVariant &value)
{
    QPointer<QObject> dialog;
    if (!QTest::qWaitFor([&] { return (dialog = object(objectName)) && dialog->property("visible").toBool(); }))
        return false;
    if (!dialog->setProperty(property, value))
        return false;
    // The answer the desktop's dialog gives when the user confirms: it goes away, then says
    // accepted with the choice in place. (Its accept() would take the choice from the fallback
    // dialog's own list; without the close, the fallback's window would outlive the dialog.)
    if (!QMetaObject::invokeMethod(dialog, "close") || !QMetaObject::invokeMethod(dialog, "accepted"))
        return false;
    // Each opening makes a new picker, which is gone once it has answered.
    return QTest::qWaitFor([&] { return dialog.isNull(); });
}

bool ScreenDriver::screenshot(const QString &directory, const QString &name) const
{
    QTest::qWait(150);
    const QImage shot = m_window->grabWindow();
    return !shot.isNull() && QDir().mkpath(directory) && shot.save(QDir(directory).filePath(name + QStringLiteral(".png")));
}
