#include "models/Album.h"

#include "models/FallbackNames.h"

Album::Album(QString id, QString name, QString artist, qint64 songCount, qint64 year,
             std::shared_ptr<const MediaItemArtwork> artwork, std::optional<QImage> artworkImage)
    : m_id(std::move(id))
    , m_name(std::move(name))
    , m_artist(std::move(artist))
    , m_songCount(songCount)
    , m_year(year)
    , m_cover(std::move(artwork), std::move(artworkImage))
{
}

Album Album::fromCollection(const MediaItemCollection &collection)
{
    const auto &item = collection.representativeItem;
    if (!item)
        return Album(QStringLiteral("0"), FallbackNames::album(), FallbackNames::artist(), collection.count);
    // The album artist names the album; the track artist only stands in when there is none. An
    // empty album artist is a value and stays.
    const QString artist = item->albumArtist.value_or(item->artist.value_or(FallbackNames::artist()));
    // The year as the user's own calendar and time zone show the release date.
    const qint64 year = item->releaseDate ? item->releaseDate->toLocalTime().date().year() : 0;
    return Album(QString::number(item->albumPersistentID), item->albumTitle.value_or(FallbackNames::album()),
                 artist, collection.count, year, item->artwork);
}
