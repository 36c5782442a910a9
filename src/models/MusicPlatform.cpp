/*
 * Maps each platform case to its source name and screen label, and maps raw text back to a case by
 * searching allCases() in order, so the contents and order of that list drive both fromRawValue
 * and nextPlatform.
 */
#include "models/MusicPlatform.h"

std::optional<MusicPlatform> MusicPlatform::fromRawValue(const QString &rawValue)
{
    for (const MusicPlatform platform : allCases()) {
        if (platform.rawValue() == rawValue)
            return platform;
    }
    return std::nullopt;
}

QList<MusicPlatform> MusicPlatform::allCases()
{
    return {netease, kuwo, qq};
}

QString MusicPlatform::rawValue() const
{
    switch (m_case) {
    case netease:
        return QStringLiteral("netease");
    case kuwo:
        return QStringLiteral("kuwo");
    case qq:
        return QStringLiteral("qq");
    }
    Q_UNREACHABLE();
    return {};
}

QString MusicPlatform::displayName() const
{
    switch (m_case) {
    case netease:
        return QStringLiteral("网易云");
    case kuwo:
        return QStringLiteral("酷我");
    case qq:
        return QStringLiteral("QQ音乐");
    }
    Q_UNREACHABLE();
    return {};
}

MusicPlatform MusicPlatform::nextPlatform() const
{
    const QList<MusicPlatform> cases = allCases();
    // indexOf gives this case's position; adding one and taking the remainder by the count wraps
    // around: qq at index 2 gives (2 + 1) % 3 = 0, which is netease.
    return cases.at((cases.indexOf(*this) + 1) % cases.size());
}
