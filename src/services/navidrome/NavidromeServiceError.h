#pragma once

#include <QString>

#include <utility>
#include <variant>

// Why an operation of the Navidrome client failed, as the user reads it (Chinese). The message
// never holds an address, a token or a password.
class NavidromeServiceError
{
public:
    explicit NavidromeServiceError(QString message)
        : m_message(std::move(message))
    {
    }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A value, or why there is none.
template <typename T>
using NavidromeOutcome = std::variant<T, NavidromeServiceError>;
