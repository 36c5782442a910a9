/*
 * Reads the data of a cross-platform search reply: an optional keyword and an optional list of
 * songs, each read by OnlineMusicItem::fromJson; any failed read fails the whole value with the
 * reader's error.
 */
#include "services/online/AggregateSearchResponse.h"

using namespace Qt::Literals::StringLiterals;

JsonResult<AggregateData> AggregateData::fromJson(const QJsonObject &json)
{
    JsonObjectReader reader(json, JsonDateForm::SecondsSinceReferenceDate);
    AggregateData data;
    data.keyword = reader.optionalString(u"keyword"_s);
    data.results = readOptionalRecords(reader, u"results"_s, &OnlineMusicItem::fromJson);
    if (reader.failed())
        return JsonResult<AggregateData>::failure(reader.error());
    return JsonResult<AggregateData>::success(std::move(data));
}
