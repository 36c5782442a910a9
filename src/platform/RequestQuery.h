#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

// The query of a request address, built from text that may come from outside. Every name and value
// (and every path piece a caller adds with encoded()) is percent-encoded in full, so such text can
// never add a parameter, end the query early or change which path the address names.
class RequestQuery
{
public:
    using Items = QList<std::pair<QString, QString>>;

    RequestQuery() = delete;

    // The text with everything but the unreserved characters (letters, digits, "-", ".", "_", "~")
    // escaped.
    static QString encoded(const QString &text);
    // The address (already encoded) followed by "?name=value&…"; nothing when the result is not a
    // valid address read strictly.
    static std::optional<QUrl> appended(QString address, const Items &items);
};
