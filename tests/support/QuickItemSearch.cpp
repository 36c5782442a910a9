#include "support/QuickItemSearch.h"

#include <QList>
#include <QQuickItem>

QQuickItem *QuickItemSearch::find(QQuickItem *root, const QString &objectName)
{
    QQuickItem *hidden = nullptr;
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *candidate = pending.takeFirst();
        if (!candidate)
            continue;
        if (candidate->objectName() == objectName) {
            if (candidate->isVisible() && candidate->opacity() > 0)
                return candidate;
            hidden = hidden ? hidden : candidate;
        }
        pending.append(candidate->childItems());
    }
    return hidden;
}

QObject *QuickItemSearch::findObject(QQuickItem *root, const QString &objectName)
{
    // Items made by repeaters and loaders need not be QObject children of their visual parent:
    // walk the item tree and look at every item's own objects.
    QList<QObject *> found;
    for (QList<QQuickItem *> pending{root}; !pending.isEmpty();) {
        QQuickItem *next = pending.takeFirst();
        found += next->findChildren<QObject *>(objectName, Qt::FindDirectChildrenOnly);
        pending.append(next->childItems());
    }
    for (QObject *candidate : found)
        if (candidate->property("visible").toBool())
            return candidate;
    return found.isEmpty() ? nullptr : found.constFirst();
}
