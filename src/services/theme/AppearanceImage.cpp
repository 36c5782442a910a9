/*
 * Picture helpers on QImage: cover-scaling onto a transparent canvas, downscaling to fit, encoding
 * through an in-memory buffer, and bounded decoding.
 */
#include "services/theme/AppearanceImage.h"

#include "platform/images/BoundedImageReader.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace AppearanceImage {

namespace {

std::optional<QByteArray> encoded(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An encoder that reports success but writes nothing still counts as a failure.
    if (!image.save(&buffer, format, quality) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QImage> resizeImage(const QImage &image, QSize targetSize)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0 || targetSize.isEmpty())
        return std::nullopt;
    // The larger factor makes the image cover both sides. Example: 400×200 into 100×100 gives 0.25
    // and 0.5; at 0.5 the image is 200×100 placed at x = -50, so 50 pixels are cut on each side.
    const double factor = std::max(double(targetSize.width()) / image.width(),
                                   double(targetSize.height()) / image.height());
    const QSizeF scaled(image.width() * factor, image.height() * factor);
    const QRectF target((targetSize.width() - scaled.width()) / 2, (targetSize.height() - scaled.height()) / 2,
                        scaled.width(), scaled.height());

    QImage canvas(targetSize, QImage::Format_ARGB32_Premultiplied);
    // QImage memory starts uninitialised; clearing it keeps the transparent parts of the source
    // transparent.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.end();
    return canvas;
}

std::optional<QImage> downscaledToFit(const QImage &image, int maxSide)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    // Including 1.0 means the image is never enlarged. Example: 3000×1500 at maxSide 800 gives
    // 0.267, so the result is 800×400.
    const double factor = std::min({double(maxSide) / image.width(), double(maxSide) / image.height(), 1.0});
    if (factor >= 1.0)
        return image;
    // The floor of 1 keeps a thin image from rounding to zero; for example, 4000×2 at 800 would
    // otherwise get height 0.
    const QSize size(std::max(1, int(std::lround(image.width() * factor))),
                     std::max(1, int(std::lround(image.height() * factor))));
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::optional<QByteArray> jpegData(const QImage &image, int quality)
{
    return encoded(image, "JPEG", quality);
}

std::optional<QByteArray> pngData(const QImage &image)
{
    return encoded(image, "PNG", -1);
}

std::optional<QImage> decode(const QByteArray &bytes, int maxSide)
{
    QImage image = BoundedImageReader::decode(bytes, QSize(maxSide, maxSide)).image;
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace AppearanceImage
