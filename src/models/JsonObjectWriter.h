#pragma once

#include "models/JsonDateForm.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

// Builds one JSON object in the records' forms: dates in the chosen form, bytes as standard
// Base64, addresses as their text, and absent optional values left out rather than written as
// null. A value JSON cannot hold (a number that is not finite, an invalid date) is a fault: the
// first one is kept and the object must not be used.
class JsonObjectWriter
{
public:
    explicit JsonObjectWriter(JsonDateForm dateForm);

    void writeString(const QString &key, const QString &value);
    void writeNumber(const QString &key, double value);
    void writeInteger(const QString &key, qint64 value);
    void writeDate(const QString &key, const QDateTime &value);
    void writeArray(const QString &key, const QJsonArray &value);
    void writeBool(const QString &key, bool value);
    void writeObject(const QString &key, const QJsonObject &value);

    void writeOptionalString(const QString &key, const std::optional<QString> &value);
    void writeOptionalInteger(const QString &key, const std::optional<qint64> &value);
    void writeOptionalBool(const QString &key, const std::optional<bool> &value);
    void writeOptionalDate(const QString &key, const std::optional<QDateTime> &value);
    void writeOptionalBytes(const QString &key, const std::optional<QByteArray> &value);
    void writeOptionalUrl(const QString &key, const std::optional<QUrl> &value);

    void fail(const QString &error);

    bool failed() const { return !m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    const QJsonObject &object() const { return m_object; }

private:
    QJsonObject m_object;
    JsonDateForm m_dateForm;
    QString m_error;
};
