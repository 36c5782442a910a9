/*
 * Reads and writes the backend's reply to an announcement action. The body is first parsed to one
 * JSON object, then the reader takes a required success flag and three optional strings;
 * postponed_until stays text and is never parsed as a date.
 */
#include "models/AnnouncementActionResponse.h"

#include "models/BackendReplyDocument.h"
#include "models/JsonObjectReader.h"
#include "models/JsonObjectWriter.h"

using namespace Qt::Literals::StringLiterals;

JsonResult<AnnouncementActionResponse> AnnouncementActionResponse::fromJson(const QByteArray &body)
{
    const JsonResult<QJsonObject> object = BackendReplyDocument::object(body);
    if (!object.ok())
        return JsonResult<AnnouncementActionResponse>::failure(object.error());
    JsonObjectReader reader(object.value(), JsonDateForm::Iso8601);
    AnnouncementActionResponse response;
    response.success = reader.requiredBool(u"success"_s);
    response.message = reader.optionalString(u"message"_s);
    response.error = reader.optionalString(u"error"_s);
    response.postponedUntil = reader.optionalString(u"postponed_until"_s);
    if (reader.failed())
        return JsonResult<AnnouncementActionResponse>::failure(reader.error());
    return JsonResult<AnnouncementActionResponse>::success(std::move(response));
}

// Unlike the other records, writing returns the object with no failure check, as it writes only a
// bool and optional strings.
QJsonObject AnnouncementActionResponse::toJson() const
{
    JsonObjectWriter writer(JsonDateForm::SecondsSinceReferenceDate);
    writer.writeBool(u"success"_s, success);
    writer.writeOptionalString(u"message"_s, message);
    writer.writeOptionalString(u"error"_s, error);
    writer.writeOptionalString(u"postponed_until"_s, postponedUntil);
    return writer.object();
}
