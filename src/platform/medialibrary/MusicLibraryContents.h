#pragma once

#include "models/MediaItem.h"
#include "models/MediaItemCollection.h"

#include <QList>
#include <QString>

// The tracks of one scan of the music folder and the three queries made over them: all tracks,
// the tracks grouped by album, and grouped by artist (groups in the order their first track
// appears; a group's representative is its first track). Every track lies on this machine, so
// nothing is left out as living only in a cloud. A plain value: built on a worker thread, read on
// the main thread.
class MusicLibraryContents
{
public:
    MusicLibraryContents() = default;
    explicit MusicLibraryContents(QList<MediaItem> items);

    const QList<MediaItem> &songs() const { return m_items; }
    QList<MediaItemCollection> albums() const;
    QList<MediaItemCollection> artists() const;
    // The number of album groups among the tracks whose artist is exactly this name (a track
    // without an artist counts as the empty name).
    qint64 albumCountForArtist(const QString &artist) const;

private:
    QList<MediaItem> m_items;
};
