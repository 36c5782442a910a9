#pragma once

#include <QString>

#include <optional>
#include <utility>

// The outcome of reading or writing a record's JSON form: the value, or a description of the
// first fault (which key, what was wrong) for the caller's log line.
template <typename T>
class JsonResult
{
public:
    static JsonResult success(T value) { return JsonResult(std::move(value), QString()); }
    static JsonResult failure(QString error) { return JsonResult(std::nullopt, std::move(error)); }

    bool ok() const { return m_value.has_value(); }
    // Precondition: ok().
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    // Empty when ok().
    const QString &error() const { return m_error; }

private:
    JsonResult(std::optional<T> value, QString error)
        : m_value(std::move(value))
        , m_error(std::move(error))
    {
    }

    std::optional<T> m_value;
    QString m_error;
};
