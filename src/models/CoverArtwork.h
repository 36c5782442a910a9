#pragma once

#include "models/MediaItemArtwork.h"

#include <QImage>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

class QObject;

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
    // Rendering may read a file: render() blocks, renderLater() does it on the thread pool and
    // hands the result to reply on the receiver's thread (never once the receiver is gone).
    std::optional<QImage> render(QSizeF size) const
    {
        if (m_image)
            return m_image;
        if (m_artwork)
            return m_artwork->image(size);
        return std::nullopt;
    }
    void renderLater(QSizeF size, QObject *receiver, std::function<void(const std::optional<QImage> &)> reply) const;
    // Neither a ready image nor an artwork: there is nothing to render.
    bool isEmpty() const { return !m_artwork && !m_image; }

private:
    std::shared_ptr<const MediaItemArtwork> m_artwork;
    std::optional<QImage> m_image;
};
