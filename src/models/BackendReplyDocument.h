#pragma once

#include "models/JsonResult.h"

#include <QByteArray>
#include <QJsonObject>

// The body of a backend reply as one JSON object; anything else is a fault.
class BackendReplyDocument
{
public:
    BackendReplyDocument() = delete;

    static JsonResult<QJsonObject> object(const QByteArray &body);
};
