#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

// Which songs a playlist holds: ids of library songs (local) or online catalogue records
// (online). The raw value is the form a type is stored in as JSON.
class PlaylistType
{
    Q_GADGET
    Q_PROPERTY(QString rawValue READ rawValue CONSTANT)

public:
    enum Case {
        local,  // song ids of the library
        online, // online catalogue songs
    };
    Q_ENUM(Case)

    constexpr PlaylistType(Case value = local)
        : m_case(value)
    {
    }

    // The case whose raw value equals the text exactly (case-sensitive), or nothing.
    static std::optional<PlaylistType> fromRawValue(const QString &rawValue);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;

    friend constexpr bool operator==(PlaylistType a, PlaylistType b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

inline size_t qHash(PlaylistType type, size_t seed = 0)
{
    return qHash(static_cast<int>(type.value()), seed);
}

Q_DECLARE_METATYPE(PlaylistType)
