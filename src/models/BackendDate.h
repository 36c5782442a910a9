#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class JsonObjectReader;

// The backend writes its dates as internet date-times (ISO 8601 with the letter T and a zone, with
// or without a fraction of a second): "2024-05-01T08:30:00Z", "2024-05-01T08:30:00.250+08:00".
// Anything else (a date alone, no zone, a space for the T) is no date.
class BackendDate
{
public:
    BackendDate() = delete;

    static std::optional<QDateTime> parse(const QString &text);
    // An optional date key of a backend record: a value that is not text fails the record, text
    // that is no date reads as no date.
    static std::optional<QDateTime> read(JsonObjectReader &reader, const QString &key);
};
