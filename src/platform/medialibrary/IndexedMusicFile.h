#pragma once

#include "models/MediaItem.h"

#include <QString>

// One audio file of the music folder as the kept index remembers it: where it is, the size and
// modification time it had when its tags were read, and the record made from them. A file whose
// size and time are still these is not read again.
struct IndexedMusicFile
{
    QString path; // absolute
    qint64 size = 0;
    qint64 modifiedMs = 0; // milliseconds since 1970-01-01 UTC
    MediaItem item;
};
