#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the WebDAV server row with host icons derives from its server: the symbol of the host
// (a cloud for 坚果云, a rack for NextCloud, a NAS drive for Synology addresses and the Synology
// ports, a network drive otherwise), the song count and the day of the last sync.
class WebDAVServerRowText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The whole address as typed, lower-cased, decides first; port 0 means none.
    Q_INVOKABLE static QString hostSymbol(const QString &serverUrl, int port);
    // "12 首"; empty for 0 or less.
    Q_INVOKABLE static QString songCountText(int songCount);
    // "同步于 " and the day in the user's short date form; empty without a date.
    Q_INVOKABLE static QString syncText(const QDateTime &lastSyncDate);
};
