#include "platform/images/BoundedImageReader.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

const QString kUnreadable = QStringLiteral("无法读取这张图片：文件已损坏或不是图片");
const QString kTooLarge = QStringLiteral("这张图片太大，无法使用");

int atLeastOne(double value)
{
    return std::max(1, int(std::lround(value)));
}

// What the decoder is asked for, in the picture's own (untransformed) coordinates: the part of the
// picture kept (all of it for Inside) and the size that part is scaled to.
struct Plan
{
    QRect clip;
    QSize scaled;
};

Plan planFor(QSize picture, QSize asked, BoundedImageReader::Fit fit)
{
    const QRect whole(QPoint(0, 0), picture);
    if (!asked.isValid() || asked.isEmpty())
        return {whole, picture};
    if (fit == BoundedImageReader::Fit::Inside) {
        const double factor = std::min({double(asked.width()) / picture.width(),
                                        double(asked.height()) / picture.height(), 1.0});
        return {whole, QSize(atLeastOne(picture.width() * factor), atLeastOne(picture.height() * factor))};
    }
    // The largest part of the picture with the asked shape, centred; scaled down to the asked size
    // when it is larger, kept as it is when it is smaller.
    const double part = std::min(double(picture.width()) / asked.width(), double(picture.height()) / asked.height());
    const QSize kept(std::min(picture.width(), atLeastOne(asked.width() * part)),
                     std::min(picture.height(), atLeastOne(asked.height() * part)));
    const QRect clip(QPoint((picture.width() - kept.width()) / 2, (picture.height() - kept.height()) / 2), kept);
    return {clip, part >= 1.0 ? asked : kept};
}

BoundedImageReader::Result decodeFrom(QImageReader &reader, QSize asked, BoundedImageReader::Fit fit,
                                      qint64 maxPixels)
{
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return {{}, kUnreadable};
    if (qint64(size.width()) * size.height() > maxPixels)
        return {{}, kTooLarge};

    // The orientation is applied after the clip and the scaling: a picture turned by a quarter is
    // planned against the asked size turned the same way.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const Plan plan = planFor(size, turned ? asked.transposed() : asked, fit);
    if (plan.clip.size() != size)
        reader.setClipRect(plan.clip);
    if (plan.scaled != plan.clip.size())
        reader.setScaledSize(plan.scaled);
    QImage image = reader.read();
    if (image.isNull())
        return {{}, kUnreadable};
    // A decoder that did not honour the asked size: never hand on more than was planned.
    const QSize expected = turned ? plan.scaled.transposed() : plan.scaled;
    if (image.size() != expected)
        image = image.scaled(expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {image, {}};
}

} // namespace

BoundedImageReader::Result BoundedImageReader::read(const QString &path, QSize size, Fit fit, qint64 maxPixels)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return {{}, kUnreadable};
    if (info.size() > kMaxFileBytes)
        return {{}, kTooLarge};
    QImageReader reader(path);
    return decodeFrom(reader, size, fit, maxPixels);
}

BoundedImageReader::Result BoundedImageReader::decode(const QByteArray &bytes, QSize size, Fit fit, qint64 maxPixels)
{
    if (bytes.isEmpty())
        return {{}, kUnreadable};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return decodeFrom(reader, size, fit, maxPixels);
}
