#pragma once

#include "models/MediaItemArtwork.h"

#include <QImage>
#include <QSizeF>

#include <memory>
#include <optional>

// The cover of an album or artist grouping: a ready image given by whoever built the record
// wins; otherwise the music library's artwork renders one for the requested size.
class CoverArtwork
{
public:
    CoverArtwork() = default;
    CoverArtwork(std::shared_ptr<const MediaItemArtwork> artwork, std::optional<QImage> image)
        : m_artwork(std::move(artwork))
        , m_image(std::move(image))
    {
    }

    const std::shared_ptr<const MediaItemArtwork> &artwork() const { return m_artwork; }
    void setArtwork(std::shared_ptr<const MediaItemArtwork> artwork) { m_artwork = std::move(artwork); }
    const std::optional<QImage> &image() const { return m_image; }
    void setImage(std::optional<QImage> image) { m_image = std::move(image); }

    // The ready image unchanged whatever the size, else the artwork rendered anew, else nothing.
    // Rendering may read a file and blocks: call it off the main thread.
    std::optional<QImage> render(QSizeF size) const
    {
        if (m_image)
            return m_image;
        if (m_artwork)
            return m_artwork->image(size);
        return std::nullopt;
    }
    // Neither a ready image nor an artwork: there is nothing to render.
    bool isEmpty() const { return !m_artwork && !m_image; }

private:
    std::shared_ptr<const MediaItemArtwork> m_artwork;
    std::optional<QImage> m_image;
};
