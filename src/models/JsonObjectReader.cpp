/*
 * Reads typed values out of one JSON object for record decoding. Every reader goes through take(),
 * which returns nothing once a fault is kept, treats a missing or null key as absent and rejects
 * another JSON type, before the reader converts or checks the value further. fail() keeps only the
 * first message. Dates follow the form fixed at construction.
 */
#include "models/JsonObjectReader.h"

#include <QJsonValue>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Far beyond any real date, and small enough that the milliseconds fit a 64-bit integer.
constexpr double kLargestDateSeconds = 1e15;

// Names a JSON type for fault messages; Null and Undefined share the word after the switch, and
// take() never reports either.
QString typeName(QJsonValue::Type type)
{
    switch (type) {
    case QJsonValue::Bool:
        return u"a boolean"_s;
    case QJsonValue::Double:
        return u"a number"_s;
    case QJsonValue::String:
        return u"a string"_s;
    case QJsonValue::Array:
        return u"an array"_s;
    case QJsonValue::Object:
        return u"an object"_s;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return u"null"_s;
}

// Converts seconds after an epoch to a UTC time, rounded to the nearest millisecond: 1.5 seconds
// after the reference date gives 978307200000 + 1500 = 978307201500 ms. NaN, infinities and
// anything beyond 1e15 seconds give nothing, which requiredDate reports as unreadable.
std::optional<QDateTime> dateFromSeconds(double seconds, qint64 epochMSecs)
{
    if (!std::isfinite(seconds) || std::abs(seconds) > kLargestDateSeconds)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(epochMSecs + std::llround(seconds * 1000.0), Qt::UTC);
}

} // namespace

JsonObjectReader::JsonObjectReader(const QJsonObject &object, JsonDateForm dateForm)
    : m_object(object)
    , m_dateForm(dateForm)
{
}

std::optional<QJsonValue> JsonObjectReader::take(const QString &key, QJsonValue::Type type, bool required)
{
    // After a fault, reads look at nothing and return empty, so the first message stays the one
    // reported.
    if (failed())
        return std::nullopt;
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull()) {
        if (required)
            fail(u"key \"%1\" is missing"_s.arg(key));
        return std::nullopt;
    }
    if (value.type() != type) {
        fail(u"key \"%1\" holds %2 instead of %3"_s.arg(key, typeName(value.type()), typeName(type)));
        return std::nullopt;
    }
    return value;
}

QString JsonObjectReader::requiredString(const QString &key)
{
    return take(key, QJsonValue::String, true).value_or(QJsonValue()).toString();
}

double JsonObjectReader::requiredNumber(const QString &key)
{
    const double number = take(key, QJsonValue::Double, true).value_or(QJsonValue()).toDouble();
    // A missing key has already failed in take() and yields 0 here, which passes this check; the
    // check only catches a stored value that is not finite.
    if (!std::isfinite(number)) {
        fail(u"key \"%1\" holds a number that is not finite"_s.arg(key));
        return 0;
    }
    return number;
}

qint64 JsonObjectReader::requiredInteger(const QString &key)
{
    return integer(key, true).value_or(0);
}

std::optional<qint64> JsonObjectReader::optionalInteger(const QString &key)
{
    return integer(key, false);
}

std::optional<qint64> JsonObjectReader::integer(const QString &key, bool required)
{
    const auto value = take(key, QJsonValue::Double, required);
    if (!value)
        return std::nullopt;
    // toInteger() gives its fallback for a fraction or a number outside 64 bits; two different
    // fallbacks tell that apart from a stored value that equals one of them.
    const qint64 integer = value->toInteger(0);
    // A stored 2.5 gives 0 with fallback 0 and 1 with fallback 1, so it fails; a stored 0 or 1
    // gives the same with both and passes.
    if (integer == value->toInteger(1))
        return integer;
    fail(u"key \"%1\" holds %2, which is not a whole number"_s.arg(key).arg(value->toDouble()));
    return std::nullopt;
}

QDateTime JsonObjectReader::requiredDate(const QString &key)
{
    std::optional<QDateTime> date;
    if (m_dateForm == JsonDateForm::Iso8601) {
        const auto value = take(key, QJsonValue::String, true);
        if (!value)
            return {};
        // Qt reads a text without an offset as local time; toUTC() turns every accepted text into
        // UTC.
        const QDateTime parsed = QDateTime::fromString(value->toString(), Qt::ISODateWithMs);
        if (parsed.isValid())
            date = parsed.toUTC();
    } else {
        const auto value = take(key, QJsonValue::Double, true);
        if (!value)
            return {};
        // Only the epoch differs between the two number forms: 0 reads as 2001-01-01 in the
        // reference form and as 1970-01-01 otherwise.
        const qint64 epoch = m_dateForm == JsonDateForm::SecondsSinceReferenceDate ? kReferenceDateMSecsSinceEpoch : 0;
        date = dateFromSeconds(value->toDouble(), epoch);
    }
    // A missing key returned above with its own fault, so only an unreadable value reaches this
    // message.
    if (!date) {
        fail(u"key \"%1\" holds no readable date"_s.arg(key));
        return {};
    }
    return *date;
}

QJsonArray JsonObjectReader::requiredArray(const QString &key)
{
    return take(key, QJsonValue::Array, true).value_or(QJsonValue()).toArray();
}

bool JsonObjectReader::requiredBool(const QString &key)
{
    return take(key, QJsonValue::Bool, true).value_or(QJsonValue()).toBool();
}

QJsonObject JsonObjectReader::requiredObject(const QString &key)
{
    return take(key, QJsonValue::Object, true).value_or(QJsonValue()).toObject();
}

std::optional<bool> JsonObjectReader::optionalBool(const QString &key)
{
    const auto value = take(key, QJsonValue::Bool, false);
    if (!value)
        return std::nullopt;
    return value->toBool();
}

std::optional<QJsonObject> JsonObjectReader::optionalObject(const QString &key)
{
    const auto value = take(key, QJsonValue::Object, false);
    if (!value)
        return std::nullopt;
    return value->toObject();
}

std::optional<QString> JsonObjectReader::optionalString(const QString &key)
{
    const auto value = take(key, QJsonValue::String, false);
    if (!value)
        return std::nullopt;
    return value->toString();
}

std::optional<QByteArray> JsonObjectReader::optionalBytes(const QString &key)
{
    const auto value = take(key, QJsonValue::String, false);
    if (!value)
        return std::nullopt;
    // toLatin1() turns characters outside Latin-1 into '?', which Base64 lacks, so they fail the
    // strict decoding like any other stray character.
    auto decoded = QByteArray::fromBase64Encoding(value->toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        fail(u"key \"%1\" holds text that is not Base64"_s.arg(key));
        return std::nullopt;
    }
    return *std::move(decoded);
}

std::optional<QUrl> JsonObjectReader::optionalUrl(const QString &key)
{
    const auto value = take(key, QJsonValue::String, false);
    if (!value)
        return std::nullopt;
    const QUrl url(value->toString(), QUrl::StrictMode);
    // An empty string parses to a valid empty QUrl, so emptiness is refused on its own.
    if (value->toString().isEmpty() || !url.isValid()) {
        fail(u"key \"%1\" holds no readable address"_s.arg(key));
        return std::nullopt;
    }
    return url;
}

void JsonObjectReader::fail(const QString &error)
{
    if (!failed())
        m_error = error;
}
