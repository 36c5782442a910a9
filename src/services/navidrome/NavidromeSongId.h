#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// The ids of Navidrome songs and albums in the library: "navidrome_" + the server record's id in
// upper-case UUID text + "_" + the server's song id (which may itself hold "_"); album ids put
// "_album_" after the server id. The lyrics lookup reads the server back from a song id.
class NavidromeSongId
{
public:
    static inline const QString prefix = QStringLiteral("navidrome_");

    struct Parts
    {
        QUuid serverId;
        QString songId; // may be empty
    };

    static QString songId(const QUuid &serverId, const QString &serverSongId);
    static QString albumId(const QUuid &serverId, const QString &serverAlbumKey);
    // Nothing when the id lacks the prefix, has fewer than three "_"-separated parts or the
    // second part is no UUID (lower-case hex digits are taken).
    static std::optional<Parts> parse(const QString &id);
};
