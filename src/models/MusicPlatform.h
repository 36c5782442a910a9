#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// The music platform an online song comes from. The raw value is the source name the online
// catalogue API takes in its "source" parameter and the form a platform is stored in as JSON.
//
// A plain value that converts from its case, so `song.platform() == MusicPlatform::kuwo` reads as
// it should; it hashes and orders by its case and can key a map (chart lists per platform).
class MusicPlatform
{
    Q_GADGET
    Q_PROPERTY(QString rawValue READ rawValue CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)

public:
    enum Case {
        netease, // 网易云
        kuwo,    // 酷我
        qq,      // QQ音乐
    };
    Q_ENUM(Case)

    constexpr MusicPlatform(Case value = netease)
        : m_case(value)
    {
    }

    // The case whose raw value equals the text exactly (case-sensitive), or nothing.
    static std::optional<MusicPlatform> fromRawValue(const QString &rawValue);
    // netease, kuwo, qq: the order the catalogue screens list them in.
    static QList<MusicPlatform> allCases();

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString displayName() const;
    // The next case of allCases(), the first again after the last.
    MusicPlatform nextPlatform() const;

    friend constexpr bool operator==(MusicPlatform a, MusicPlatform b) { return a.m_case == b.m_case; }
    // In the order of allCases(), so a platform can key an ordered map.
    friend constexpr bool operator<(MusicPlatform a, MusicPlatform b) { return a.m_case < b.m_case; }

private:
    Case m_case;
};

inline size_t qHash(MusicPlatform platform, size_t seed = 0)
{
    return qHash(static_cast<int>(platform.value()), seed);
}

Q_DECLARE_METATYPE(MusicPlatform)
