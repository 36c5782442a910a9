/*
 * Builds and reads back the "navidrome_" library ids of songs and albums; parse splits on "_" and
 * rejoins everything after the server id, so a server song id that holds "_" survives the round
 * trip.
 */
#include "services/navidrome/NavidromeSongId.h"

#include "models/NavidromeConfig.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

QString NavidromeSongId::songId(const QUuid &serverId, const QString &serverSongId)
{
    return prefix + uuidText(serverId) + u'_' + serverSongId;
}

QString NavidromeSongId::albumId(const QUuid &serverId, const QString &serverAlbumKey)
{
    return prefix + uuidText(serverId) + u"_album_"_s + serverAlbumKey;
}

std::optional<NavidromeSongId::Parts> NavidromeSongId::parse(const QString &id)
{
    if (!id.startsWith(prefix))
        return std::nullopt;
    const QStringList parts = id.split(u'_');
    if (parts.size() < 3)
        return std::nullopt;
    // QUuid also reads braced text; the id form has none.
    const QString serverText = parts.at(1);
    const QUuid serverId = QUuid::fromString(serverText);
    // The length check refuses braced UUID text. An album id also parses, with song id
    // "album_<key>"; "navidrome_<uuid>_" gives an empty song id.
    if (serverId.isNull() || serverText.size() != 36)
        return std::nullopt;
    return Parts{serverId, parts.mid(2).join(u'_')};
}
