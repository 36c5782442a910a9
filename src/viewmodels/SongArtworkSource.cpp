#include "viewmodels/SongArtworkSource.h"

#include "models/Song.h"
#include "platform/images/ArtworkImageProvider.h"
#include "platform/images/BoundedImageReader.h"
#include "platform/images/ImageSourcePolicy.h"
#include "platform/images/RemoteImageProvider.h"
#include "platform/medialibrary/MusicFileArtwork.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// The longest side read when a row asks for no size.
constexpr int kDefaultSide = 512;

// Only the header is read: cheap enough for every row shown.
bool holdsPicture(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).canRead();
}

std::optional<QImage> decodedBytes(QByteArray bytes, QSize size)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (size.isValid() && reader.size().isValid())
        reader.setScaledSize(reader.size().scaled(size, Qt::KeepAspectRatio));
    QImage image = reader.read();
    return image.isNull() ? std::nullopt : std::optional<QImage>(std::move(image));
}

int sideFor(QSize size)
{
    return size.isValid() ? std::max(size.width(), size.height()) : kDefaultSide;
}

} // namespace

QUrl SongArtworkSource::of(const Song &song)
{
    if (const std::optional<QByteArray> &bytes = song.artworkData(); bytes && holdsPicture(*bytes))
        return ArtworkImageProvider::sourceFor(QStringLiteral("bytes|") + song.uiIdentity(),
                                               [bytes = *bytes](QSize size) { return decodedBytes(bytes, size); });
    if (const std::optional<QUrl> &address = song.artworkURL()) {
        if (!address->isLocalFile())
            return RemoteImageProvider::sourceFor(*address);
        // Only the application's own files (the import store's covers) or files the user picked: a
        // tag or server naming any other local file shows the placeholder. The revision changes
        // when a re-import brings a new cover.
        if (!ImageSourcePolicy::isAllowed(*address))
            return {};
        const QString path = address->toLocalFile();
        return ArtworkImageProvider::sourceFor(QStringLiteral("cover|") + path + u'|' + song.artworkRevision(),
                                               [path](QSize size) {
                                                   QImage image = BoundedImageReader::read(path, sideFor(size)).image;
                                                   return image.isNull() ? std::nullopt
                                                                         : std::optional<QImage>(std::move(image));
                                               });
    }
    if (song.isImported() || song.isWebDAV())
        return {};
    if (song.assetURL() && song.assetURL()->isLocalFile()) {
        const QString path = song.assetURL()->toLocalFile();
        return ArtworkImageProvider::sourceFor(QStringLiteral("music|") + path, [path](QSize size) {
            const int side = sideFor(size);
            return MusicFileArtwork(path).image(QSizeF(side, side));
        });
    }
    return {};
}
