#include "platform/medialibrary/MusicFileArtwork.h"

#include "platform/MetadataReader.h"

#include <QDir>
#include <QFileInfo>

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

std::optional<QImage> MusicFileArtwork::loadOriginal() const
{
    const AssetMetadata metadata = MetadataReader::read(m_audioFilePath);
    for (const MetadataItem &item : metadata.commonMetadata.value_or(QList<MetadataItem>())) {
        if (item.commonKey == QLatin1String("artwork") && item.dataValue) {
            QImage picture = QImage::fromData(*item.dataValue);
            if (!picture.isNull())
                return picture;
        }
    }
    const QString side = sideImagePath(m_audioFilePath);
    if (side.isEmpty())
        return std::nullopt;
    QImage picture(side);
    return picture.isNull() ? std::nullopt : std::optional<QImage>(picture);
}

std::optional<QImage> MusicFileArtwork::image(QSizeF size) const
{
    if (!m_loaded) {
        m_original = loadOriginal();
        m_loaded = true;
    }
    if (!m_original || size.isEmpty())
        return m_original;
    return m_original->scaled(size.toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
