#pragma once

#include "models/OnlineApiReply.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The reply to a chart-songs request ("toplist"): the songs of one chart. Read by the rules of
// OnlineApiReply.

// One song of the chart.
struct TopListSongItem
{
    QString id;
    QString name;
    std::optional<QString> artist;
    std::optional<QStringList> types;

    static JsonResult<TopListSongItem> fromJson(const QJsonValue &json);
};

struct TopListSongsData
{
    std::optional<QList<TopListSongItem>> list;
    std::optional<QString> source;

    static JsonResult<TopListSongsData> fromJson(const QJsonObject &json);
};

using TopListSongsResponse = OnlineApiReply<TopListSongsData>;
