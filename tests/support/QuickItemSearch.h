#pragma once

#include <QString>

class QObject;
class QQuickItem;

// Finds items of a QML scene by object name, as screen tests do before they click or read them.
class QuickItemSearch
{
public:
    // The first item of that name under root (breadth first) that is shown — visible and not fully
    // transparent — else the first one of that name, else none. Sheets and menus that were built
    // once and hidden again keep their items, so the shown one must win.
    static QQuickItem *find(QQuickItem *root, const QString &objectName);
    // The object of that name owned by any item under root (pop-ups and dialogs are no items), the
    // visible one first, else the first one, else none.
    static QObject *findObject(QQuickItem *root, const QString &objectName);
};
