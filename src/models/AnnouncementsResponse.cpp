/*
 * Reads the backend's announcement list reply in two stages: the envelope (success flag,
 * announcements array, paging) through one reader, then each array element through
 * Announcement::fromJson. Writing reverses the order, encoding the announcements first so a
 * failing one stops the write before the envelope is built.
 */
#include "models/AnnouncementsResponse.h"

#include "models/BackendReplyDocument.h"
#include "models/JsonArrayCoding.h"
#include "models/JsonObjectReader.h"
#include "models/JsonObjectWriter.h"

using namespace Qt::Literals::StringLiterals;

JsonResult<AnnouncementsResponse> AnnouncementsResponse::fromJson(const QByteArray &body, const QDateTime &now)
{
    const JsonResult<QJsonObject> object = BackendReplyDocument::object(body);
    if (!object.ok())
        return JsonResult<AnnouncementsResponse>::failure(object.error());
    JsonObjectReader reader(object.value(), JsonDateForm::Iso8601);
    AnnouncementsResponse response;
    response.success = reader.requiredBool(u"success"_s);
    const QJsonArray announcements = reader.requiredArray(u"announcements"_s);
    response.paging = BackendPaging::read(reader);
    // The envelope is checked before any announcement is decoded, so a mistyped success or paging
    // key fails the reply with the envelope's error.
    if (reader.failed())
        return JsonResult<AnnouncementsResponse>::failure(reader.error());
    // The same now goes to every element, so all announcements lacking a creation date share one
    // moment.
    auto decoded = decodeJsonArray(announcements, [&now](const QJsonValue &value) {
        return Announcement::fromJson(value, now);
    });
    if (!decoded.ok())
        return JsonResult<AnnouncementsResponse>::failure(decoded.error());
    response.announcements = std::move(decoded.value());
    return JsonResult<AnnouncementsResponse>::success(std::move(response));
}

JsonResult<QJsonObject> AnnouncementsResponse::toJson() const
{
    const auto announcementsJson = encodeJsonArray(announcements, [](const Announcement &announcement) {
        return announcement.toJson();
    });
    if (!announcementsJson.ok())
        return JsonResult<QJsonObject>::failure(announcementsJson.error());
    JsonObjectWriter writer(JsonDateForm::SecondsSinceReferenceDate);
    writer.writeBool(u"success"_s, success);
    writer.writeArray(u"announcements"_s, announcementsJson.value());
    paging.write(writer);
    return JsonResult<QJsonObject>::success(writer.object());
}
