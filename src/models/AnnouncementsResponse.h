#pragma once

#include "models/Announcement.h"
#include "models/BackendPaging.h"
#include "models/JsonResult.h"

#include <QByteArray>
#include <QList>

// The backend's reply with a list of announcements (the active ones, or the history). "success"
// must be there but decides nothing; one announcement that does not read fails the whole reply.
struct AnnouncementsResponse
{
    bool success = false;
    QList<Announcement> announcements;
    BackendPaging paging;

    static JsonResult<AnnouncementsResponse> fromJson(const QByteArray &body,
                                                      const QDateTime &now = QDateTime::currentDateTimeUtc());
    JsonResult<QJsonObject> toJson() const;
};
