/*
 * Converts the update-check reply between a backend body and a struct, and back. Reading parses
 * the body into an object, reads the flat keys with ISO 8601 dates, and only then decodes
 * latest_version as an AppVersionInfo against the given time. Writing sets the same keys with a
 * seconds-since-reference-date writer, and a failure encoding the nested version fails the whole
 * object.
 */
#include "models/UpdateCheckResponse.h"

#include "models/BackendReplyDocument.h"
#include "models/JsonObjectReader.h"
#include "models/JsonObjectWriter.h"

using namespace Qt::Literals::StringLiterals;

JsonResult<UpdateCheckResponse> UpdateCheckResponse::fromJson(const QByteArray &body, const QDateTime &now)
{
    const JsonResult<QJsonObject> object = BackendReplyDocument::object(body);
    if (!object.ok())
        return JsonResult<UpdateCheckResponse>::failure(object.error());
    JsonObjectReader reader(object.value(), JsonDateForm::Iso8601);
    UpdateCheckResponse response;
    response.success = reader.requiredBool(u"success"_s);
    response.hasUpdate = reader.requiredBool(u"has_update"_s);
    response.isForceUpdate = reader.optionalBool(u"is_force_update"_s);
    response.currentVersion = reader.optionalString(u"current_version"_s);
    // Only taken here; it is decoded after the flat keys pass, so an error in a flat key is
    // reported ahead of one inside latest_version.
    const std::optional<QJsonObject> latest = reader.optionalObject(u"latest_version"_s);
    response.message = reader.optionalString(u"message"_s);
    response.error = reader.optionalString(u"error"_s);
    if (reader.failed())
        return JsonResult<UpdateCheckResponse>::failure(reader.error());
    if (latest) {
        auto version = AppVersionInfo::fromJson(*latest, now);
        // A nested failure fails the whole reply, with "latest_version: " put in front of its
        // message to show where it arose.
        if (!version.ok())
            return JsonResult<UpdateCheckResponse>::failure(u"latest_version: "_s + version.error());
        response.latestVersion = std::move(version.value());
    }
    return JsonResult<UpdateCheckResponse>::success(std::move(response));
}

JsonResult<QJsonObject> UpdateCheckResponse::toJson() const
{
    // This writer's date form differs from the Iso8601 form that fromJson reads with.
    JsonObjectWriter writer(JsonDateForm::SecondsSinceReferenceDate);
    writer.writeBool(u"success"_s, success);
    writer.writeBool(u"has_update"_s, hasUpdate);
    writer.writeOptionalBool(u"is_force_update"_s, isForceUpdate);
    writer.writeOptionalString(u"current_version"_s, currentVersion);
    // latest_version is written only when present; other absent optionals are left out by the
    // writeOptional calls.
    if (latestVersion) {
        const auto version = latestVersion->toJson();
        if (!version.ok())
            return JsonResult<QJsonObject>::failure(version.error());
        writer.writeObject(u"latest_version"_s, version.value());
    }
    writer.writeOptionalString(u"message"_s, message);
    writer.writeOptionalString(u"error"_s, error);
    return JsonResult<QJsonObject>::success(writer.object());
}
