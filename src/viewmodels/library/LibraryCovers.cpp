#include "viewmodels/library/LibraryCovers.h"

#include "models/Album.h"
#include "models/Artist.h"
#include "platform/images/ArtworkImageProvider.h"

namespace {

// The key names the record; an album and an artist of the same id are different pictures.
QUrl sourceOf(const CoverArtwork &cover, const QString &key)
{
    if (cover.isEmpty())
        return {};
    // Without a size the element shows the picture as large as a card ever draws it.
    return ArtworkImageProvider::sourceFor(key, [cover](QSize size) {
        return cover.render(size.isValid() ? QSizeF(size) : QSizeF(512, 512));
    });
}

} // namespace

QUrl LibraryCovers::ofAlbum(const QVariant &album)
{
    if (!album.canConvert<Album>())
        return {};
    const Album record = album.value<Album>();
    return sourceOf(record.cover(), QStringLiteral("album|") + record.id());
}

QUrl LibraryCovers::ofArtist(const QVariant &artist)
{
    if (!artist.canConvert<Artist>())
        return {};
    const Artist record = artist.value<Artist>();
    return sourceOf(record.cover(), QStringLiteral("artist|") + record.id());
}
