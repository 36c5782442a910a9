#pragma once

#include "services/online/OnlineMusicSearchResponse.h"

// The reply to a search across platforms ("aggregateSearch"). Read by the rules of OnlineApiReply.
struct AggregateData
{
    std::optional<QString> keyword;
    std::optional<QList<OnlineMusicItem>> results;

    static JsonResult<AggregateData> fromJson(const QJsonObject &json);
};

using AggregateSearchResponse = OnlineApiReply<AggregateData>;
