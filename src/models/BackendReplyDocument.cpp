/*
 * Turns a reply body into one JSON object or a failure message.
 */
#include "models/BackendReplyDocument.h"

#include <QJsonDocument>
#include <QJsonParseError>

JsonResult<QJsonObject> BackendReplyDocument::object(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Parse errors carry Qt's description; valid JSON that is an array or scalar fails at the next
    // check.
    if (error.error != QJsonParseError::NoError)
        return JsonResult<QJsonObject>::failure(QStringLiteral("the reply is not JSON: ") + error.errorString());
    if (!document.isObject())
        return JsonResult<QJsonObject>::failure(QStringLiteral("the reply is not a JSON object"));
    return JsonResult<QJsonObject>::success(document.object());
}
