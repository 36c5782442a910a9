/*
 * Hands C++ and QML one shared NotificationCenter and passes the mini player's locate request on
 * as a signal.
 */
#include "platform/NotificationCenter.h"

#include "platform/SharedInstance.h"

#include <QQmlEngine>

NotificationCenter &NotificationCenter::shared()
{
    return SharedInstance<NotificationCenter>::current();
}

NotificationCenter *NotificationCenter::create(QQmlEngine *, QJSEngine *)
{
    NotificationCenter *instance = &shared();
    // CppOwnership keeps the QML engine from deleting the shared instance.
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

void NotificationCenter::postMiniPlayerLocateCurrentSong(const QString &songId, bool isWebDAV)
{
    emit miniPlayerLocateCurrentSong(songId, isWebDAV);
}
