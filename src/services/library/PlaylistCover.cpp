/*
 * Makes the stored playlist cover. resizeImage fills the target square and crops around the
 * centre, and makeCoverData encodes the result as JPEG into an in-memory buffer.
 */
#include "services/library/PlaylistCover.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>

std::optional<QByteArray> PlaylistCover::makeCoverData(const QImage &image)
{
    // A width or height of zero has no scale that fills the square; such a picture is no cover.
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!resizeImage(image, kCoverSize).save(&buffer, "JPEG", kJpegQuality) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

QImage PlaylistCover::resizeImage(const QImage &image, QSize targetSize)
{
    // The larger ratio makes the image cover the whole target. Example: 600 × 300 into 300 × 300
    // gives scale max(0.5, 1.0) = 1.0 and is drawn 600 × 300 at origin (-150, 0), so 150 pixels
    // are cut on each side.
    const double scale = std::max(double(targetSize.width()) / image.width(),
                                  double(targetSize.height()) / image.height());
    const QSizeF drawn(image.width() * scale, image.height() * scale);
    const QPointF origin((targetSize.width() - drawn.width()) / 2, (targetSize.height() - drawn.height()) / 2);

    QImage result(targetSize, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(origin, drawn), image);
    return result;
}
