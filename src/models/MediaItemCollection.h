#pragma once

#include "models/MediaItem.h"

#include <optional>

// One group of the system music library (the tracks of one album or of one artist) as the
// album and artist records read it: a track standing for the group, and the group's size.
struct MediaItemCollection
{
    std::optional<MediaItem> representativeItem;
    qint64 count = 0;
};
