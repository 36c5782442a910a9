#pragma once

#include "models/JsonDateForm.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

// Reads the keys of one JSON object the way the records' forms demand: a required key that is
// missing, null or of another JSON type is a fault, an optional key that is missing or null is an
// absent value, and a present optional value that cannot be read is a fault too. Keys that are not
// asked for are ignored.
//
// The first fault is kept and every later read returns an empty value, so a record reads all its
// keys in a row and checks failed() once at the end.
class JsonObjectReader
{
public:
    JsonObjectReader(const QJsonObject &object, JsonDateForm dateForm);

    QString requiredString(const QString &key);
    // A finite number; integers are numbers too.
    double requiredNumber(const QString &key);
    // A number without fraction that fits a signed 64-bit integer.
    qint64 requiredInteger(const QString &key);
    QDateTime requiredDate(const QString &key);
    QJsonArray requiredArray(const QString &key);
    bool requiredBool(const QString &key);
    QJsonObject requiredObject(const QString &key);

    std::optional<QString> optionalString(const QString &key);
    std::optional<bool> optionalBool(const QString &key);
    // A number without fraction that fits a signed 64-bit integer.
    std::optional<qint64> optionalInteger(const QString &key);
    std::optional<QJsonObject> optionalObject(const QString &key);
    // Standard Base64 text.
    std::optional<QByteArray> optionalBytes(const QString &key);
    // The text of an absolute or relative address that parses strictly.
    std::optional<QUrl> optionalUrl(const QString &key);

    // Marks the read as failed (for faults only the record can see, such as an unknown name).
    void fail(const QString &error);

    bool failed() const { return !m_error.isEmpty(); }
    const QString &error() const { return m_error; }

private:
    std::optional<qint64> integer(const QString &key, bool required);

    // The value under the key when it is present, not null and of the expected type; otherwise
    // records the fault (a missing or null optional key is no fault) and returns nothing.
    std::optional<QJsonValue> take(const QString &key, QJsonValue::Type type, bool required);

    QJsonObject m_object;
    JsonDateForm m_dateForm;
    QString m_error;
};
