/*
 * Converts the release-history reply. Reading parses the body, takes success, the raw versions
 * array and the paging keys, and checks the reader once. Only then does it decode each array
 * element as an AppVersionInfo against the same time, and any one bad release fails the result.
 * Writing encodes the releases first, so an encoding failure returns before the writer is made.
 */
#include "models/UpdateHistoryResponse.h"

#include "models/BackendReplyDocument.h"
#include "models/JsonArrayCoding.h"
#include "models/JsonObjectReader.h"
#include "models/JsonObjectWriter.h"

using namespace Qt::Literals::StringLiterals;

JsonResult<UpdateHistoryResponse> UpdateHistoryResponse::fromJson(const QByteArray &body, const QDateTime &now)
{
    const JsonResult<QJsonObject> object = BackendReplyDocument::object(body);
    if (!object.ok())
        return JsonResult<UpdateHistoryResponse>::failure(object.error());
    JsonObjectReader reader(object.value(), JsonDateForm::Iso8601);
    UpdateHistoryResponse response;
    response.success = reader.requiredBool(u"success"_s);
    // Kept as raw JSON here, so a missing or mistyped array is caught by the reader check before
    // any element is decoded.
    const QJsonArray versions = reader.requiredArray(u"versions"_s);
    response.paging = BackendPaging::read(reader);
    if (reader.failed())
        return JsonResult<UpdateHistoryResponse>::failure(reader.error());
    // Every element is read with the same now, captured by reference, and the lambda does not
    // outlive this call.
    auto decoded = decodeJsonArray(versions, [&now](const QJsonValue &value) {
        return AppVersionInfo::fromJson(value, now);
    });
    if (!decoded.ok())
        return JsonResult<UpdateHistoryResponse>::failure(decoded.error());
    response.versions = std::move(decoded.value());
    return JsonResult<UpdateHistoryResponse>::success(std::move(response));
}

JsonResult<QJsonObject> UpdateHistoryResponse::toJson() const
{
    const auto versionsJson = encodeJsonArray(versions, [](const AppVersionInfo &version) {
        return version.toJson();
    });
    if (!versionsJson.ok())
        return JsonResult<QJsonObject>::failure(versionsJson.error());
    JsonObjectWriter writer(JsonDateForm::SecondsSinceReferenceDate);
    writer.writeBool(u"success"_s, success);
    writer.writeArray(u"versions"_s, versionsJson.value());
    // Paging writes its own keys into the same object, after success and versions.
    paging.write(writer);
    return JsonResult<QJsonObject>::success(writer.object());
}
