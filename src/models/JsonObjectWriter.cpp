/*
 * Builds one QJsonObject key by key: each write inserts at once, replacing any earlier value under
 * the key, and each optional writer hands a present value to its required counterpart and writes
 * nothing for an absent one. Writes after a fault still insert; fail() only keeps the first
 * message.
 */
#include "models/JsonObjectWriter.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

JsonObjectWriter::JsonObjectWriter(JsonDateForm dateForm)
    : m_dateForm(dateForm)
{
}

void JsonObjectWriter::writeString(const QString &key, const QString &value)
{
    m_object.insert(key, value);
}

void JsonObjectWriter::writeNumber(const QString &key, double value)
{
    // JSON has no NaN or infinity, so such a value is refused and the key left unwritten.
    if (!std::isfinite(value)) {
        fail(u"key \"%1\": %2 cannot be written as a JSON number"_s.arg(key).arg(value));
        return;
    }
    m_object.insert(key, value);
}

void JsonObjectWriter::writeInteger(const QString &key, qint64 value)
{
    m_object.insert(key, value);
}

void JsonObjectWriter::writeDate(const QString &key, const QDateTime &value)
{
    if (!value.isValid()) {
        fail(u"key \"%1\": an invalid date cannot be written"_s.arg(key));
        return;
    }
    // 2001-01-01 00:00:01.5 UTC gives 1.5 in the reference form and 978307201.5 in the 1970 form;
    // the subtraction runs on integer milliseconds before dividing.
    switch (m_dateForm) {
    case JsonDateForm::SecondsSinceReferenceDate:
        m_object.insert(key, double(value.toMSecsSinceEpoch() - kReferenceDateMSecsSinceEpoch) / 1000.0);
        return;
    case JsonDateForm::SecondsSince1970:
        m_object.insert(key, double(value.toMSecsSinceEpoch()) / 1000.0);
        return;
    case JsonDateForm::Iso8601:
        // Qt::ISODate writes whole seconds, so this form drops any milliseconds; toUTC() makes the
        // text end in Z.
        m_object.insert(key, value.toUTC().toString(Qt::ISODate));
        return;
    }
}

void JsonObjectWriter::writeArray(const QString &key, const QJsonArray &value)
{
    m_object.insert(key, value);
}

void JsonObjectWriter::writeBool(const QString &key, bool value)
{
    m_object.insert(key, value);
}

void JsonObjectWriter::writeObject(const QString &key, const QJsonObject &value)
{
    m_object.insert(key, value);
}

void JsonObjectWriter::writeOptionalInteger(const QString &key, const std::optional<qint64> &value)
{
    if (value)
        writeInteger(key, *value);
}

void JsonObjectWriter::writeOptionalBool(const QString &key, const std::optional<bool> &value)
{
    if (value)
        writeBool(key, *value);
}

void JsonObjectWriter::writeOptionalDate(const QString &key, const std::optional<QDateTime> &value)
{
    if (value)
        writeDate(key, *value);
}

void JsonObjectWriter::writeOptionalString(const QString &key, const std::optional<QString> &value)
{
    if (value)
        writeString(key, *value);
}

void JsonObjectWriter::writeOptionalBytes(const QString &key, const std::optional<QByteArray> &value)
{
    // Base64 text is ASCII, so the Latin-1 conversion keeps it exactly, in the form optionalBytes
    // reads back.
    if (value)
        writeString(key, QString::fromLatin1(value->toBase64()));
}

void JsonObjectWriter::writeOptionalUrl(const QString &key, const std::optional<QUrl> &value)
{
    if (value)
        writeString(key, value->toString(QUrl::FullyEncoded));
}

void JsonObjectWriter::fail(const QString &error)
{
    if (!failed())
        m_error = error;
}
