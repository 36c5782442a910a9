#pragma once

#include "models/OnlineApiReply.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The reply to a search of one platform ("search"). Read by the rules of OnlineApiReply.

// One song of either search. "platform" is kept as sent, also a name that is no platform.
struct OnlineMusicItem
{
    QString id;
    QString name;
    QString artist;
    std::optional<QString> album;
    std::optional<QString> url;
    std::optional<QString> platform;

    static JsonResult<OnlineMusicItem> fromJson(const QJsonValue &json);
};

struct SearchData
{
    std::optional<QString> keyword;
    std::optional<qint64> total;
    std::optional<QList<OnlineMusicItem>> results;

    static JsonResult<SearchData> fromJson(const QJsonObject &json);
};

using OnlineMusicSearchResponse = OnlineApiReply<SearchData>;
