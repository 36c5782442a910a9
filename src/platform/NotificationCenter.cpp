#include "platform/NotificationCenter.h"

#include <QQmlEngine>

NotificationCenter &NotificationCenter::shared()
{
    static auto *instance = new NotificationCenter();
    return *instance;
}

NotificationCenter *NotificationCenter::create(QQmlEngine *, QJSEngine *)
{
    NotificationCenter *instance = &shared();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

void NotificationCenter::postMiniPlayerLocateCurrentSong(const QString &songId, bool isWebDAV)
{
    emit miniPlayerLocateCurrentSong(songId, isWebDAV);
}
