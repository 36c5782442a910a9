#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

// The picture work of the appearance settings: pictures are made small before they are kept, and
// bytes count as a picture exactly when the image decoder accepts them. Sizes are in points; one
// image pixel is one point. Main thread or any thread: these are pure functions.
namespace AppearanceImage {

// Larger than any picture the settings keep (a background is at most 800 points on its longer side).
constexpr int kStoredPictureMaxSide = 2048;

// Scales the image to cover the target size with its aspect ratio kept, centred; what falls
// outside is cut off. Nothing for an empty image or target.
std::optional<QImage> resizeImage(const QImage &image, QSize targetSize);

// Shrinks the image so that its longer side is at most maxSide; a smaller image keeps its size.
// Nothing for an empty image.
std::optional<QImage> downscaledToFit(const QImage &image, int maxSide);

// Encoded bytes, or nothing when the encoder fails. quality: 0 to 100.
std::optional<QByteArray> jpegData(const QImage &image, int quality);
std::optional<QByteArray> pngData(const QImage &image);

// The picture in the bytes, at most maxSide pixels on its longer side, through the bounded decoder;
// nothing when they are not a picture or too large a one.
std::optional<QImage> decode(const QByteArray &bytes, int maxSide = kStoredPictureMaxSide);

} // namespace AppearanceImage
