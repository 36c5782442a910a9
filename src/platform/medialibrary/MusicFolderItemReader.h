#pragma once

#include "models/MediaItem.h"

#include <QString>

// Makes the music-library record of one audio file of the music folder from its tags: ids are the
// first 8 bytes of SHA-256 digests (of the absolute path for the track, of the album artist and
// album for the album, of the artist for the artist), read as unsigned 64-bit numbers, so they
// stay the same from scan to scan. A track without a title tag is named after its file. A file
// that cannot be opened as audio (damaged, not audio at all, not readable) gives no record: it
// could not be played either. Any thread.
class MusicFolderItemReader
{
public:
    static std::optional<MediaItem> read(const QString &absolutePath);

    static quint64 persistentId(const QString &text);
    // A year tag as the release date records carry: the first day of that year, local time;
    // nothing for a year outside 1…9999.
    static std::optional<QDateTime> releaseDate(qint64 year);
};
