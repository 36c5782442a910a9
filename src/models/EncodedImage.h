#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// Covers travel as the encoded bytes found in tags or stored with a record; screens get an image
// decoded anew on each request, and nothing when the bytes are absent or are no image.
class EncodedImage
{
public:
    static std::optional<QImage> decode(const std::optional<QByteArray> &bytes)
    {
        if (!bytes)
            return std::nullopt;
        QImage image = QImage::fromData(*bytes);
        if (image.isNull())
            return std::nullopt;
        return image;
    }
};
