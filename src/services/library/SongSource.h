#pragma once

#include "models/Song.h"

#include <QList>

// A list of songs another service owns and publishes: the music-folder index's songs or the
// import store's imported songs. The playlists store reads it at the moment it resolves a local
// playlist's ids, so it always sees the current list. Main thread.
class SongSource
{
public:
    virtual ~SongSource() = default;

    // The songs as they stand now, in the owner's order.
    virtual QList<Song> songs() const = 0;
};
