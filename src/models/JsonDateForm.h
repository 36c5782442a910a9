#pragma once

// How a date is written in JSON. Each store picks the form its files have always had: the
// playlists and the WebDAV song cache keep the seconds since 2001-01-01 00:00:00 UTC (with their
// fraction), which is why that form is the default everywhere.
enum class JsonDateForm {
    SecondsSinceReferenceDate, // a number: seconds since 2001-01-01 00:00:00 UTC
    SecondsSince1970,          // a number: seconds since 1970-01-01 00:00:00 UTC
    Iso8601,                   // a string such as "2024-05-01T08:30:00Z"
};

#include <QtGlobal>

// 2001-01-01 00:00:00 UTC in milliseconds since 1970-01-01 00:00:00 UTC.
inline constexpr qint64 kReferenceDateMSecsSinceEpoch = 978307200000;
