/*
 * Reads one catalogue song and the data of a single-platform search reply. A song's id, name and
 * artist are read as required and the rest as optional; a failure at any field makes the whole
 * value a failure carrying the reader's error.
 */
#include "services/online/OnlineMusicSearchResponse.h"

using namespace Qt::Literals::StringLiterals;

JsonResult<OnlineMusicItem> OnlineMusicItem::fromJson(const QJsonValue &json)
{
    // A results entry that is not an object, such as a bare string, fails with this fixed text.
    if (!json.isObject())
        return JsonResult<OnlineMusicItem>::failure(u"a song is not a JSON object"_s);
    JsonObjectReader reader(json.toObject(), JsonDateForm::SecondsSinceReferenceDate);
    OnlineMusicItem item;
    item.id = reader.requiredString(u"id"_s);
    item.name = reader.requiredString(u"name"_s);
    item.artist = reader.requiredString(u"artist"_s);
    item.album = reader.optionalString(u"album"_s);
    item.url = reader.optionalString(u"url"_s);
    item.platform = reader.optionalString(u"platform"_s);
    if (reader.failed())
        return JsonResult<OnlineMusicItem>::failure(reader.error());
    return JsonResult<OnlineMusicItem>::success(std::move(item));
}

JsonResult<SearchData> SearchData::fromJson(const QJsonObject &json)
{
    JsonObjectReader reader(json, JsonDateForm::SecondsSinceReferenceDate);
    SearchData data;
    data.keyword = reader.optionalString(u"keyword"_s);
    // The total is kept as sent, or left empty when the reply has none.
    data.total = reader.optionalInteger(u"total"_s);
    data.results = readOptionalRecords(reader, u"results"_s, &OnlineMusicItem::fromJson);
    if (reader.failed())
        return JsonResult<SearchData>::failure(reader.error());
    return JsonResult<SearchData>::success(std::move(data));
}
