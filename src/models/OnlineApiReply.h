#pragma once

#include "models/JsonArrayCoding.h"
#include "models/JsonObjectReader.h"
#include "models/JsonResult.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The envelope every JSON reply of the online catalogue API comes in: an optional "code",
// "message" and "data", the payload of the request's kind.
//
// Replies are outside input and are read strictly and as a whole: the body must be one JSON
// object; a required key that is missing or null, or any present value of the wrong JSON type
// (a number where a text belongs, a fraction where an integer belongs), fails the whole reply, also
// deep inside an array and also for keys nothing reads afterwards. Absent or null optional keys are
// absent values; keys nobody asks for are ignored. Texts are taken as sent, never converted.
//
// Payload must offer `static JsonResult<Payload> fromJson(const QJsonObject &)`.
template <typename Payload>
struct OnlineApiReply
{
    std::optional<qint64> code;
    std::optional<QString> message;
    std::optional<Payload> data;

    static JsonResult<OnlineApiReply> decode(const QByteArray &body);
};

// The body's top-level JSON object, or why there is none.
JsonResult<QJsonObject> onlineApiReplyObject(const QByteArray &body);

// The records of an optional array of objects: absent when the key is missing or null; one element
// that fails fails the whole read (recorded in the reader).
template <typename Decode>
auto readOptionalRecords(JsonObjectReader &reader, const QString &key, Decode decode)
    -> std::optional<std::remove_cvref_t<decltype(decodeJsonArray(QJsonArray(), decode).value())>>
{
    const std::optional<QJsonArray> array = reader.optionalArray(key);
    if (!array)
        return std::nullopt;
    auto records = decodeJsonArray(*array, decode);
    if (!records.ok()) {
        reader.fail(QStringLiteral("key \"%1\", %2").arg(key, records.error()));
        return std::nullopt;
    }
    return std::move(records.value());
}

template <typename Payload>
JsonResult<OnlineApiReply<Payload>> OnlineApiReply<Payload>::decode(const QByteArray &body)
{
    const JsonResult<QJsonObject> object = onlineApiReplyObject(body);
    if (!object.ok())
        return JsonResult<OnlineApiReply>::failure(object.error());
    JsonObjectReader reader(object.value(), JsonDateForm::SecondsSinceReferenceDate);
    OnlineApiReply reply;
    reply.code = reader.optionalInteger(QStringLiteral("code"));
    reply.message = reader.optionalString(QStringLiteral("message"));
    const std::optional<QJsonObject> data = reader.optionalObject(QStringLiteral("data"));
    if (reader.failed())
        return JsonResult<OnlineApiReply>::failure(reader.error());
    if (data) {
        JsonResult<Payload> payload = Payload::fromJson(*data);
        if (!payload.ok())
            return JsonResult<OnlineApiReply>::failure(QStringLiteral("key \"data\": ") + payload.error());
        reply.data = std::move(payload.value());
    }
    return JsonResult<OnlineApiReply>::success(std::move(reply));
}
