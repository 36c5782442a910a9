#pragma once

#include "models/Song.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What one tag reading pass found in a WebDAV file's cached copy.
struct StreamTags
{
    std::optional<QString> title;
    std::optional<QString> artist;
    std::optional<QString> album;
    // Seconds, as the file reports it; only a finite value above 0 is used.
    double duration = 0;
    std::optional<QByteArray> artworkData;
    std::optional<QString> lyrics;

    // The song with the tags merged in: a non-empty title, artist, album or lyrics text and a
    // usable duration replace the song's; cover bytes replace its cover whatever they are. Absent
    // or empty values never clear what the song has. Logs "🎤 已设置内嵌歌词" when lyrics are set.
    Song appliedTo(Song song) const;
};

Q_DECLARE_METATYPE(StreamTags)
