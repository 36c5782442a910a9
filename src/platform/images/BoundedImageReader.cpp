#include "platform/images/BoundedImageReader.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

const QString kUnreadable = QStringLiteral("无法读取这张图片：文件已损坏或不是图片");
const QString kTooLarge = QStringLiteral("这张图片太大，无法使用");

// The allocation cap handed to the decoder, in megabytes: a little above what kMaxPixels needs at
// four bytes a pixel, so the pixel check, not the decoder, decides.
constexpr int kAllocationLimitMb = int(BoundedImageReader::kMaxPixels * 4 / (1024 * 1024)) + 16;

QSize fitted(QSize size, int maxSide)
{
    const double factor = std::min({double(maxSide) / size.width(), double(maxSide) / size.height(), 1.0});
    return QSize(std::max(1, int(std::lround(size.width() * factor))),
                 std::max(1, int(std::lround(size.height() * factor))));
}

} // namespace

BoundedImageReader::Result BoundedImageReader::read(const QString &path, int maxSide)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return {{}, kUnreadable};
    if (info.size() > kMaxFileBytes)
        return {{}, kTooLarge};

    QImageReader reader(path);
    reader.setAllocationLimit(kAllocationLimitMb);
    // A photo is shown the way it was taken: its orientation tag turns the decoded picture.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return {{}, kUnreadable};
    if (qint64(size.width()) * size.height() > kMaxPixels)
        return {{}, kTooLarge};

    const QSize target = fitted(size, maxSide);
    if (target != size && reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        return {{}, kUnreadable};
    if (std::max(image.width(), image.height()) > maxSide)
        image = image.scaled(fitted(image.size(), maxSide), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {image, {}};
}
