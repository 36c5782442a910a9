#pragma once

#include "models/AppVersionInfo.h"
#include "models/BackendPaging.h"
#include "models/JsonResult.h"

#include <QByteArray>
#include <QList>

// The backend's list of past releases. One release that does not read fails the whole reply.
struct UpdateHistoryResponse
{
    bool success = false;
    QList<AppVersionInfo> versions;
    BackendPaging paging;

    static JsonResult<UpdateHistoryResponse> fromJson(const QByteArray &body,
                                                      const QDateTime &now = QDateTime::currentDateTimeUtc());
    JsonResult<QJsonObject> toJson() const;
};
