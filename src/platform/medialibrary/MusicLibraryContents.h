#pragma once

#include "models/MediaItem.h"
#include "models/MediaItemCollection.h"

#include <QHash>
#include <QList>
#include <QString>

// The tracks of one scan of the music folder and the three queries made over them: all tracks
// (by title, then by path), the tracks grouped by album, and grouped by artist (groups in the
// order their first track appears; a group's representative is its first track). Every track
// lies on this machine, so nothing is left out as living only in a cloud.
//
// The groups and the album count of every artist are made once, in one pass, when the contents
// are built: build them on a worker thread (a folder of 20,000 tracks takes a while); reading
// them afterwards costs nothing, on any thread.
class MusicLibraryContents
{
public:
    MusicLibraryContents() = default;
    explicit MusicLibraryContents(QList<MediaItem> items);

    const QList<MediaItem> &songs() const { return m_items; }
    const QList<MediaItemCollection> &albums() const { return m_albums; }
    const QList<MediaItemCollection> &artists() const { return m_artists; }
    // The number of album groups among the tracks whose artist is exactly this name (a track
    // without an artist counts as the empty name).
    qint64 albumCountForArtist(const QString &artist) const { return m_albumCounts.value(artist, 0); }

private:
    QList<MediaItem> m_items;
    QList<MediaItemCollection> m_albums;
    QList<MediaItemCollection> m_artists;
    QHash<QString, qint64> m_albumCounts;
};
