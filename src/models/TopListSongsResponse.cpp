/*
 * Reads a chart-songs reply. The data object gives an optional list of songs, and each song is
 * read from its own JSON value with a required id and name, an optional artist and an optional
 * list of type strings. Each reader is checked once, after all its keys are read, and its error
 * becomes the whole result.
 */
#include "models/TopListSongsResponse.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Element reader for "types": a non-string entry, such as a number, becomes a failure.
JsonResult<QString> textElement(const QJsonValue &json)
{
    if (!json.isString())
        return JsonResult<QString>::failure(u"not a string"_s);
    return JsonResult<QString>::success(json.toString());
}

} // namespace

JsonResult<TopListSongItem> TopListSongItem::fromJson(const QJsonValue &json)
{
    // A list entry that is not an object, such as a bare string, fails before any key is read.
    if (!json.isObject())
        return JsonResult<TopListSongItem>::failure(u"a chart song is not a JSON object"_s);
    JsonObjectReader reader(json.toObject(), JsonDateForm::SecondsSinceReferenceDate);
    TopListSongItem item;
    item.id = reader.requiredString(u"id"_s);
    item.name = reader.requiredString(u"name"_s);
    item.artist = reader.optionalString(u"artist"_s);
    item.types = readOptionalRecords(reader, u"types"_s, &textElement);
    // A single check after every key is read; any failure recorded along the way fails the song.
    if (reader.failed())
        return JsonResult<TopListSongItem>::failure(reader.error());
    return JsonResult<TopListSongItem>::success(std::move(item));
}

JsonResult<TopListSongsData> TopListSongsData::fromJson(const QJsonObject &json)
{
    JsonObjectReader reader(json, JsonDateForm::SecondsSinceReferenceDate);
    TopListSongsData data;
    data.list = readOptionalRecords(reader, u"list"_s, &TopListSongItem::fromJson);
    data.source = reader.optionalString(u"source"_s);
    if (reader.failed())
        return JsonResult<TopListSongsData>::failure(reader.error());
    return JsonResult<TopListSongsData>::success(std::move(data));
}
