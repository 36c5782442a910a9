#pragma once

#include "models/AppearanceChoice.h"

#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

// The table behind each small appearance enumeration: every case with its stored raw value, its
// label and, where it has them, its symbol and picture names. The enumerations answer all their
// look-ups from one such table, so a case and its strings cannot drift apart.
template <typename Value>
struct AppearanceCase
{
    Value value;
    const char *rawValue;
    const char *displayName; // UTF-8
    const char *icon = "";
    const char *imageName = "";
};

template <typename Value, std::size_t Count>
class AppearanceCases
{
public:
    constexpr explicit AppearanceCases(std::array<AppearanceCase<Value>, Count> cases)
        : m_cases(cases)
    {
    }

    QList<Value> allCases() const
    {
        QList<Value> values;
        for (const AppearanceCase<Value> &entry : m_cases)
            values.append(entry.value);
        return values;
    }

    QString rawValue(Value value) const { return QString::fromUtf8(find(value).rawValue); }
    QString displayName(Value value) const { return QString::fromUtf8(find(value).displayName); }
    QString icon(Value value) const { return QString::fromUtf8(find(value).icon); }
    QString imageName(Value value) const { return QString::fromUtf8(find(value).imageName); }

    // Exact, case-sensitive match; nothing for any other string.
    std::optional<Value> fromRawValue(const QString &raw) const
    {
        for (const AppearanceCase<Value> &entry : m_cases) {
            if (raw == QString::fromUtf8(entry.rawValue))
                return entry.value;
        }
        return std::nullopt;
    }

    QList<AppearanceChoice> choices() const
    {
        QList<AppearanceChoice> list;
        for (const AppearanceCase<Value> &entry : m_cases) {
            list.append({int(entry.value), QString::fromUtf8(entry.rawValue), QString::fromUtf8(entry.displayName),
                         QString::fromUtf8(entry.icon), QString::fromUtf8(entry.imageName)});
        }
        return list;
    }

private:
    const AppearanceCase<Value> &find(Value value) const
    {
        for (const AppearanceCase<Value> &entry : m_cases) {
            if (entry.value == value)
                return entry;
        }
        // Every case of the enumeration is in its table; a value outside it is a caller's bug.
        Q_ASSERT(false);
        return m_cases.front();
    }

    std::array<AppearanceCase<Value>, Count> m_cases;
};
