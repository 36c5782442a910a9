#pragma once

#include "models/JsonResult.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The backend's reply to reading, hiding or postponing an announcement. The application does not
// read these replies (the choice is already kept on this machine); the record says what they hold.
struct AnnouncementActionResponse
{
    bool success = false;
    std::optional<QString> message;
    std::optional<QString> error;
    std::optional<QString> postponedUntil;

    static JsonResult<AnnouncementActionResponse> fromJson(const QByteArray &body);
    QJsonObject toJson() const;
};
