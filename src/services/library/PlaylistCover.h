#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

// The cover stored inside a playlist: the picked image filled into a 300 × 300 square, the
// overflow cut equally on both sides so the middle remains, and encoded as JPEG at quality 80.
// Pure functions; any thread.
class PlaylistCover
{
public:
    static constexpr QSize kCoverSize{300, 300};
    static constexpr int kJpegQuality = 80;

    // The JPEG bytes of the cover, or nothing for an image without pixels or when the encoder
    // gives nothing.
    static std::optional<QByteArray> makeCoverData(const QImage &image);

    // Scales the image to cover the whole target and crops the overflow around the centre.
    // Precondition: the image has pixels.
    static QImage resizeImage(const QImage &image, QSize targetSize);
};
