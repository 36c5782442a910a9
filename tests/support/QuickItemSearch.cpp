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
