#pragma once

#include "models/WebDAVError.h"
#include "models/WebDAVFile.h"

#include <QList>
#include <QUrl>

#include <optional>

// What listing one WebDAV folder gave: its entries, or the failure.
struct PropfindResult
{
    std::optional<WebDAVError> error;
    QList<WebDAVFile> files;
    // The address that answered (after redirects): the entries lie below its path.
    QUrl listedURL;
};
