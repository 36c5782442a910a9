#pragma once

#include "models/NavidromeConfig.h"
#include "viewmodels/cloud/ServerListModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class NavidromeService;

// What both cloud screens do with Navidrome servers: list them as rows, and connect to one, then
// load its random songs. Main thread only.
class NavidromeConnection : public QObject
{
    Q_OBJECT

public:
    explicit NavidromeConnection(NavidromeService &service, QObject *parent = nullptr);

    // One row per saved server (only the enabled ones when asked), connected when it is the
    // service's current server and the service is connected; every row counts the loaded songs.
    QList<ServerListModel::Row> rows(bool enabledOnly) const;
    // The saved server with this id (upper-case text).
    std::optional<NavidromeConfig> config(const QString &configId) const;

    // Connects to the saved server with this id; when that works, loads the random songs and,
    // once they are in (or failed: the service then shows why), runs `loaded`. A failed connect
    // runs `failed` with the reason. A newer call supersedes an older one.
    void connectAndLoad(const QString &configId, std::function<void()> loaded,
                        std::function<void(const QString &reason)> failed);

private:
    NavidromeService &m_service;
    quint64 m_attempt = 0;
    QMetaObject::Connection m_waitForLoad;
};
