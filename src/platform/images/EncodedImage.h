#pragma once

#include "platform/images/BoundedImageReader.h"

#include <QByteArray>
#include <QImage>

#include <optional>

// Covers travel as the encoded bytes found in tags or stored with a record; screens get an image
// decoded anew on each request through the bounded decoder, and nothing when the bytes are
// absent, are no image or are too large a picture.
class EncodedImage
{
public:
    // What a cover card or the desktop's media controls show, at three device pixels a point.
    static constexpr int kDefaultMaxSide = 1024;

    static std::optional<QImage> decode(const std::optional<QByteArray> &bytes, int maxSide = kDefaultMaxSide)
    {
        if (!bytes)
            return std::nullopt;
        QImage image = BoundedImageReader::decode(*bytes, QSize(maxSide, maxSide)).image;
        if (image.isNull())
            return std::nullopt;
        return image;
    }
};
