/*
 * Reads backend dates from record keys and parses their text in two passes.
 */
#include "models/BackendDate.h"

#include "models/JsonObjectReader.h"

#include <QRegularExpression>

std::optional<QDateTime> BackendDate::parse(const QString &text)
{
    // The pattern fixes the accepted shape first, since Qt's ISO parsing also takes a bare date or
    // no zone.
    static const QRegularExpression internetDateTime(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d{1,9})?(Z|[+-]\\d{2}:\\d{2})$"));
    if (!internetDateTime.match(text).hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    // Converted to UTC so equal instants compare alike whatever zone was sent.
    return date.toUTC();
}

std::optional<QDateTime> BackendDate::read(JsonObjectReader &reader, const QString &key)
{
    const std::optional<QString> text = reader.optionalString(key);
    return text ? parse(*text) : std::nullopt;
}
