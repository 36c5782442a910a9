#pragma once

#include "models/OnlineApiReply.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The reply to a chart-list request ("toplists"): the charts of one platform. Read by the rules of
// OnlineApiReply.

// One chart of the list.
struct TopListItem
{
    QString id;
    QString name;
    std::optional<QString> updateFrequency;

    // The update frequency as sent, or "定期更新" when none was sent (an empty text stays empty).
    QString displayFrequency() const;

    static JsonResult<TopListItem> fromJson(const QJsonValue &json);
};

struct TopListsData
{
    std::optional<QList<TopListItem>> list;

    static JsonResult<TopListsData> fromJson(const QJsonObject &json);
};

using TopListsResponse = OnlineApiReply<TopListsData>;
