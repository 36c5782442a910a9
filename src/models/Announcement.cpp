/*
 * Converts an announcement between the backend's JSON object and the struct. Reading goes through
 * a reader that takes ISO text dates via BackendDate and leaves every type fault to one check at
 * the end; writing uses the seconds date form. priorityText maps the numeric level to a fixed
 * Chinese label.
 */
#include "models/Announcement.h"

#include "models/BackendDate.h"
#include "models/JsonObjectReader.h"
#include "models/JsonObjectWriter.h"

using namespace Qt::Literals::StringLiterals;

QString Announcement::priorityText() const
{
    switch (priority) {
    case 0:
        return u"普通"_s;
    case 1:
        return u"重要"_s;
    case 2:
        return u"紧急"_s;
    default:
        return u"未知"_s;
    }
}

JsonResult<Announcement> Announcement::fromJson(const QJsonValue &json, const QDateTime &now)
{
    if (!json.isObject())
        return JsonResult<Announcement>::failure(u"an announcement is not a JSON object"_s);
    // The reader does not stop at a fault, so every key is read and the single failed() check
    // below decides the whole record.
    JsonObjectReader reader(json.toObject(), JsonDateForm::Iso8601);
    Announcement announcement;
    announcement.id = reader.requiredString(u"id"_s);
    announcement.title = reader.requiredString(u"title"_s);
    announcement.content = reader.requiredString(u"content"_s);
    announcement.imageURL = reader.optionalString(u"image_url"_s);
    announcement.priority = reader.optionalInteger(u"priority"_s).value_or(0);
    announcement.isActive = reader.optionalBool(u"is_active"_s).value_or(true);
    announcement.startAt = BackendDate::read(reader, u"start_at"_s);
    announcement.endAt = BackendDate::read(reader, u"end_at"_s);
    // An absent or unparsable created_at takes the caller's now, which defaults to the current UTC
    // time.
    announcement.createdAt = BackendDate::read(reader, u"created_at"_s).value_or(now);
    announcement.updatedAt = BackendDate::read(reader, u"updated_at"_s);
    if (reader.failed())
        return JsonResult<Announcement>::failure(reader.error());
    return JsonResult<Announcement>::success(std::move(announcement));
}

JsonResult<QJsonObject> Announcement::toJson() const
{
    // Dates go out in the seconds form, not the ISO text fromJson reads, and BackendDate::read
    // takes only text, so this output does not read back through fromJson.
    JsonObjectWriter writer(JsonDateForm::SecondsSinceReferenceDate);
    writer.writeString(u"id"_s, id);
    writer.writeString(u"title"_s, title);
    writer.writeString(u"content"_s, content);
    writer.writeInteger(u"priority"_s, priority);
    writer.writeOptionalString(u"image_url"_s, imageURL);
    writer.writeOptionalDate(u"start_at"_s, startAt);
    writer.writeOptionalDate(u"end_at"_s, endAt);
    writer.writeBool(u"is_active"_s, isActive);
    writer.writeDate(u"created_at"_s, createdAt);
    writer.writeOptionalDate(u"updated_at"_s, updatedAt);
    if (writer.failed())
        return JsonResult<QJsonObject>::failure(writer.error());
    return JsonResult<QJsonObject>::success(writer.object());
}
