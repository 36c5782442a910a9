/*
 * Finds, decodes and caches track covers. image() builds a key from the file path and the pixel
 * size and asks the one shared ScaledCoverCache. Only on a miss does it read the bytes with
 * encodedCover() and decode them at that size. The cache guards itself with its own mutex; two
 * calls that miss the same key both decode, and the later insert replaces the earlier one. A
 * request without a size skips the cache.
 */
#include "platform/medialibrary/MusicFileArtwork.h"

#include "platform/MetadataReader.h"
#include "platform/images/BoundedImageReader.h"

#include <QCache>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Cache cost is counted in image bytes, so this bounds the pixel data held to 48 MiB.
constexpr qint64 kCacheLimitBytes = 48 * 1024 * 1024;
// A cover file larger than this is no cover worth decoding.
constexpr qint64 kMaxEncodedBytes = 32 * 1024 * 1024;

// Scaled covers by file and size; a cover that could not be had is kept as a null image, so a
// row asking again does not read the file again.
class ScaledCoverCache
{
public:
    // Three answers: nullopt when the key is absent, an empty inner optional for a remembered
    // failure, or the image.
    std::optional<std::optional<QImage>> find(const QString &key)
    {
        QMutexLocker lock(&m_mutex);
        if (const QImage *image = m_cache.object(key))
            return image->isNull() ? std::optional<QImage>() : std::optional<QImage>(*image);
        return std::nullopt;
    }

    void insert(const QString &key, const std::optional<QImage> &image)
    {
        QMutexLocker lock(&m_mutex);
        // A remembered failure costs 1, so it still counts toward the limit and can be evicted; an
        // image costs its byte size.
        const qint64 cost = image ? std::max<qint64>(1, image->sizeInBytes()) : 1;
        // QCache takes ownership of the new QImage and deletes it on eviction or replacement.
        m_cache.insert(key, new QImage(image.value_or(QImage())), cost);
    }

    qint64 totalCost()
    {
        QMutexLocker lock(&m_mutex);
        return m_cache.totalCost();
    }

private:
    QMutex m_mutex;
    QCache<QString, QImage> m_cache{kCacheLimitBytes};
};

ScaledCoverCache &cache()
{
    static ScaledCoverCache instance;
    return instance;
}

QByteArray encodedCover(const QString &audioFilePath)
{
    const AssetMetadata metadata = MetadataReader::readTags(audioFilePath);
    // The first non-empty artwork entry in the tags wins; a picture beside the file is looked for
    // only when there is none.
    for (const MetadataItem &item : metadata.commonMetadata.value_or(QList<MetadataItem>())) {
        if (item.commonKey == QLatin1String("artwork") && item.dataValue && !item.dataValue->isEmpty())
            return *item.dataValue;
    }
    const QString side = MusicFileArtwork::sideImagePath(audioFilePath);
    QFile file(side);
    if (side.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(kMaxEncodedBytes);
}

std::optional<QImage> decode(const QByteArray &bytes, QSize size)
{
    QImage image = BoundedImageReader::decode(bytes, size).image;
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

MusicFileArtwork::MusicFileArtwork(QString audioFilePath)
    : m_audioFilePath(std::move(audioFilePath))
{
}

QString MusicFileArtwork::sideImagePath(const QString &audioFilePath)
{
    const QDir folder = QFileInfo(audioFilePath).dir();
    const QStringList candidates = folder.entryList(
        {QStringLiteral("cover.*"), QStringLiteral("folder.*"), QStringLiteral("front.*"), QStringLiteral("album.*")},
        QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : candidates) {
        const QString suffix = QFileInfo(name).suffix().toLower();
        if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("png"))
            return folder.filePath(name);
    }
    return QString();
}

std::optional<QImage> MusicFileArtwork::image(QSizeF size) const
{
    if (size.isEmpty())
        return decode(encodedCover(m_audioFilePath), QSize());
    // toSize() rounds, so 63.6x63.6 and 64x64 share the key "path@64x64".
    const QSize pixels = size.toSize();
    const QString key = QStringLiteral("%1@%2x%3").arg(m_audioFilePath).arg(pixels.width()).arg(pixels.height());
    if (const std::optional<std::optional<QImage>> cached = cache().find(key))
        return *cached;
    const std::optional<QImage> image = decode(encodedCover(m_audioFilePath), pixels);
    // A failure is stored too, so the next request at this size neither reads the file nor decodes
    // again.
    cache().insert(key, image);
    return image;
}

qint64 MusicFileArtwork::cachedBytes()
{
    return cache().totalCost();
}

qint64 MusicFileArtwork::cacheLimitBytes()
{
    return kCacheLimitBytes;
}
