/*
 * Turns a playlist case into its stored text and back; only the exact texts "local" and "online"
 * are accepted, and any other text gives nothing.
 */
#include "models/PlaylistType.h"

using namespace Qt::Literals::StringLiterals;

std::optional<PlaylistType> PlaylistType::fromRawValue(const QString &rawValue)
{
    if (rawValue == u"local"_s)
        return PlaylistType(local);
    if (rawValue == u"online"_s)
        return PlaylistType(online);
    return std::nullopt;
}

QString PlaylistType::rawValue() const
{
    return m_case == local ? u"local"_s : u"online"_s;
}
