/*
 * Builds artists from explicit values or from one artist group of the music library, taking id,
 * name and artwork from the group's representative track.
 */
#include "models/Artist.h"

#include "models/FallbackNames.h"

Artist::Artist(QString id, QString name, qint64 songCount, qint64 albumCount,
               std::shared_ptr<const MediaItemArtwork> artwork, std::optional<QImage> artworkImage)
    : m_id(std::move(id))
    , m_name(std::move(name))
    , m_songCount(songCount)
    , m_albumCount(albumCount)
    , m_cover(std::move(artwork), std::move(artworkImage))
{
}

Artist Artist::fromCollection(const MediaItemCollection &collection, qint64 albumCount)
{
    const auto &item = collection.representativeItem;
    // Without a representative track the id is "0", so all such artists compare equal.
    if (!item)
        return Artist(QStringLiteral("0"), FallbackNames::artist(), collection.count, albumCount);
    return Artist(QString::number(item->artistPersistentID), item->artist.value_or(FallbackNames::artist()),
                  collection.count, albumCount, item->artwork);
}
