#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// In-process notices between screens that do not hold each other: a screen posts, any number of
// others react. Nothing here leaves the process (it is not exported on D-Bus). Main thread only.
class NotificationCenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static NotificationCenter &shared();
    // The QML singleton: the shared instance, kept by C++.
    static NotificationCenter *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // The mini player's locate action: the root selects the library tab and the library reveals
    // the song.
    Q_INVOKABLE void postMiniPlayerLocateCurrentSong(const QString &songId, bool isWebDAV);

signals:
    void miniPlayerLocateCurrentSong(const QString &songId, bool isWebDAV);
};
