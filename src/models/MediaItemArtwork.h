#pragma once

#include <QImage>
#include <QSizeF>

#include <optional>

// The cover the system music library keeps for an album or an artist: it renders an image for a
// requested size on demand, so a record can carry it without decoding anything up front. The
// music-folder index supplies the implementation; callers use it on the main thread.
class MediaItemArtwork
{
public:
    virtual ~MediaItemArtwork() = default;

    // The cover for a size in logical pixels, or nothing when it cannot be rendered.
    virtual std::optional<QImage> image(QSizeF size) const = 0;
};
