/*
 * Merges the tags into the song copy passed by value and returns it, so the caller's song is
 * untouched.
 */
#include "services/tags/StreamTags.h"

#include "platform/LogCategories.h"

#include <QDebug>

#include <cmath>

Song StreamTags::appliedTo(Song song) const
{
    if (title && !title->isEmpty())
        song.setTitle(*title);
    if (artist && !artist->isEmpty())
        song.setArtist(*artist);
    if (album && !album->isEmpty())
        song.setAlbum(*album);
    // Rejects NaN, infinities and the default 0, so an unread duration keeps the song's own.
    if (std::isfinite(duration) && duration > 0)
        song.setDuration(duration);
    if (artworkData)
        song.setArtworkData(artworkData);
    if (lyrics && !lyrics->isEmpty()) {
        song.setEmbeddedLyrics(lyrics);
        qCInfo(lcTags).noquote() << QStringLiteral("🎤 已设置内嵌歌词");
    }
    return song;
}
