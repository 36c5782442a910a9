/*
 * Converts one release record between the backend's JSON and the struct with the same reader and
 * writer as announcements: reading collects type faults and checks them once at the end, writing
 * emits dates in the seconds form.
 */
#include "models/AppVersionInfo.h"

#include "models/BackendDate.h"
#include "models/JsonObjectReader.h"
#include "models/JsonObjectWriter.h"

using namespace Qt::Literals::StringLiterals;

JsonResult<AppVersionInfo> AppVersionInfo::fromJson(const QJsonValue &json, const QDateTime &now)
{
    if (!json.isObject())
        return JsonResult<AppVersionInfo>::failure(u"a version is not a JSON object"_s);
    JsonObjectReader reader(json.toObject(), JsonDateForm::Iso8601);
    AppVersionInfo info;
    info.id = reader.requiredString(u"id"_s);
    info.version = reader.requiredString(u"version"_s);
    // No default here: a missing build number stays absent, unlike the two flags, which take fixed
    // values.
    info.buildNumber = reader.optionalInteger(u"build_number"_s);
    // Missing is_force_update reads as not forced; missing is_active below reads as active.
    info.isForceUpdate = reader.optionalBool(u"is_force_update"_s).value_or(false);
    info.downloadURL = reader.optionalString(u"download_url"_s);
    info.releaseNotes = reader.optionalString(u"release_notes"_s);
    // The lowest supported version stays text; nothing here compares versions.
    info.minSupportedVersion = reader.optionalString(u"min_supported_version"_s);
    info.isActive = reader.optionalBool(u"is_active"_s).value_or(true);
    // An absent or unparsable creation date takes the caller's now.
    info.createdAt = BackendDate::read(reader, u"created_at"_s).value_or(now);
    if (reader.failed())
        return JsonResult<AppVersionInfo>::failure(reader.error());
    return JsonResult<AppVersionInfo>::success(std::move(info));
}

JsonResult<QJsonObject> AppVersionInfo::toJson() const
{
    JsonObjectWriter writer(JsonDateForm::SecondsSinceReferenceDate);
    writer.writeString(u"id"_s, id);
    writer.writeString(u"version"_s, version);
    writer.writeOptionalInteger(u"build_number"_s, buildNumber);
    writer.writeBool(u"is_force_update"_s, isForceUpdate);
    writer.writeOptionalString(u"download_url"_s, downloadURL);
    writer.writeOptionalString(u"release_notes"_s, releaseNotes);
    writer.writeOptionalString(u"min_supported_version"_s, minSupportedVersion);
    writer.writeBool(u"is_active"_s, isActive);
    writer.writeDate(u"created_at"_s, createdAt);
    // A writer fault fails the whole object rather than returning part of it.
    if (writer.failed())
        return JsonResult<QJsonObject>::failure(writer.error());
    return JsonResult<QJsonObject>::success(writer.object());
}
