#include "viewmodels/common/SongArtworkSource.h"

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

// A square of the longer side asked; the provider fits the picture to the asked size itself.
QSize sizeFor(QSize size)
{
    const int side = size.isValid() && !size.isEmpty() ? std::max(size.width(), size.height()) : kDefaultSide;
    return QSize(side, side);
}

std::optional<QImage> shown(const BoundedImageReader::Result &result)
{
    return result.image.isNull() ? std::nullopt : std::optional<QImage>(result.image);
}

} // namespace

QUrl SongArtworkSource::of(const Song &song)
{
    if (const std::optional<QByteArray> &bytes = song.artworkData(); bytes && holdsPicture(*bytes))
        return ArtworkImageProvider::sourceFor(QStringLiteral("bytes|") + song.uiIdentity(),
                                               [bytes = *bytes](QSize size) {
                                                   return shown(BoundedImageReader::decode(bytes, sizeFor(size)));
                                               });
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
                                                   return shown(BoundedImageReader::read(
                                                       path, sizeFor(size), BoundedImageReader::Fit::Inside,
                                                       BoundedImageReader::kMaxCoverPixels));
                                               });
    }
    const QString path = musicFolderFile(song);
    if (path.isEmpty())
        return {};
    return ArtworkImageProvider::sourceFor(QStringLiteral("music|") + path, [path](QSize size) {
        return MusicFileArtwork(path).image(QSizeF(sizeFor(size)));
    });
}

QString SongArtworkSource::musicFolderFile(const Song &song)
{
    if (song.isImported() || song.isWebDAV() || !song.assetURL() || !song.assetURL()->isLocalFile())
        return {};
    return song.assetURL()->toLocalFile();
}
