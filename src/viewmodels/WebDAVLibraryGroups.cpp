/*
 * Builds album and artist entries from WebDAV songs. SongGrouping groups the songs by the exact
 * field text, each entry takes its name from that text, with a fallback name for empty text, and
 * its id from runHash. The entries are then sorted by name.
 */
#include "viewmodels/WebDAVLibraryGroups.h"

#include "models/FallbackNames.h"
#include "viewmodels/SongGrouping.h"

#include <QHashSeed>
#include <QSet>

namespace WebDAVLibraryGroups {

qint64 runHash(const QString &text)
{
    // qHash with the global seed returns an unsigned size. Casting it to qint64 can give negative
    // numbers, and the value depends on the process's seed.
    return qint64(qHash(text, QHashSeed::globalSeed()));
}

QList<Album> albums(const QList<Song> &songs)
{
    QList<Album> albums;
    for (const SongGrouping::Group &group : SongGrouping::groupBy(songs, &Song::album)) {
        // The first song alone gives the artist and the cover.
        const Song &first = songs.at(group.songs.constFirst());
        albums.append(Album(QStringLiteral("webdav_album_") + QString::number(runHash(group.key)),
                            group.key.isEmpty() ? FallbackNames::album() : group.key, first.artist(),
                            group.songs.size(), 0, nullptr, first.embeddedArtwork()));
    }
    SongGrouping::sortByName(albums);
    return albums;
}

QList<Artist> artists(const QList<Song> &songs)
{
    QList<Artist> artists;
    for (const SongGrouping::Group &group : SongGrouping::groupBy(songs, &Song::artist)) {
        // Distinct album texts are counted, and an empty album counts as one name.
        QSet<QString> albumNames;
        for (qsizetype index : group.songs)
            albumNames.insert(songs.at(index).album());
        artists.append(Artist(QStringLiteral("webdav_artist_") + QString::number(runHash(group.key)),
                              group.key.isEmpty() ? FallbackNames::artist() : group.key, group.songs.size(),
                              albumNames.size(), nullptr, songs.at(group.songs.constFirst()).embeddedArtwork()));
    }
    SongGrouping::sortByName(artists);
    return artists;
}

} // namespace WebDAVLibraryGroups
