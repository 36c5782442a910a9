#pragma once

#include "models/AppVersionInfo.h"
#include "models/JsonResult.h"

#include <QByteArray>

#include <optional>

// The backend's answer to "is there a newer version than mine?". Only has_update, the mandatory
// flag and the latest version are used; "success" must be there but decides nothing.
struct UpdateCheckResponse
{
    bool success = false;
    bool hasUpdate = false;
    std::optional<bool> isForceUpdate;
    std::optional<QString> currentVersion;
    std::optional<AppVersionInfo> latestVersion;
    std::optional<QString> message;
    std::optional<QString> error;

    static JsonResult<UpdateCheckResponse> fromJson(const QByteArray &body,
                                                    const QDateTime &now = QDateTime::currentDateTimeUtc());
    JsonResult<QJsonObject> toJson() const;
};
