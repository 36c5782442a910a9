/*
 * Reads a chart-list reply into an optional list of charts, each needing an id and a name and
 * perhaps an update frequency. It also gives the text to show when no frequency was sent. Items
 * and the list follow the same read-every-key-then-check-once pattern.
 */
#include "models/TopListsResponse.h"

using namespace Qt::Literals::StringLiterals;

QString TopListItem::displayFrequency() const
{
    // value_or replaces only an absent value, so a frequency sent as "" stays "" and does not
    // become the default text.
    return updateFrequency.value_or(u"定期更新"_s);
}

JsonResult<TopListItem> TopListItem::fromJson(const QJsonValue &json)
{
    // An entry that is not an object fails at once, before any key is read.
    if (!json.isObject())
        return JsonResult<TopListItem>::failure(u"a chart is not a JSON object"_s);
    JsonObjectReader reader(json.toObject(), JsonDateForm::SecondsSinceReferenceDate);
    TopListItem item;
    item.id = reader.requiredString(u"id"_s);
    item.name = reader.requiredString(u"name"_s);
    item.updateFrequency = reader.optionalString(u"updateFrequency"_s);
    if (reader.failed())
        return JsonResult<TopListItem>::failure(reader.error());
    return JsonResult<TopListItem>::success(std::move(item));
}

JsonResult<TopListsData> TopListsData::fromJson(const QJsonObject &json)
{
    JsonObjectReader reader(json, JsonDateForm::SecondsSinceReferenceDate);
    TopListsData data;
    data.list = readOptionalRecords(reader, u"list"_s, &TopListItem::fromJson);
    if (reader.failed())
        return JsonResult<TopListsData>::failure(reader.error());
    return JsonResult<TopListsData>::success(std::move(data));
}
