/*
 * Filters songs, albums and artists by a case-insensitive substring query over a few text fields
 * of each entry, all through one shared template.
 */
#include "services/library/LibrarySearch.h"

#include <algorithm>
#include <array>

namespace {

template <typename T, typename Texts>
QList<T> matching(const QList<T> &list, const QString &query, Texts textsOf)
{
    if (query.isEmpty())
        return list;
    // Each field is lowered on every comparison, so the query "rock" matches an album named "Hard
    // Rock". An empty query returns the whole list in its original order.
    const QString needle = query.toLower();
    QList<T> found;
    for (const T &entry : list) {
        const auto texts = textsOf(entry);
        if (std::any_of(texts.begin(), texts.end(),
                        [&needle](const QString &text) { return text.toLower().contains(needle); }))
            found.append(entry);
    }
    return found;
}

} // namespace

QList<Song> LibrarySearch::songs(const QList<Song> &songs, const QString &query)
{
    return matching(songs, query, [](const Song &song) {
        return std::array<QString, 3>{song.title(), song.artist(), song.album()};
    });
}

QList<Album> LibrarySearch::albums(const QList<Album> &albums, const QString &query)
{
    return matching(albums, query,
                    [](const Album &album) { return std::array<QString, 2>{album.name(), album.artist()}; });
}

QList<Artist> LibrarySearch::artists(const QList<Artist> &artists, const QString &query)
{
    return matching(artists, query, [](const Artist &artist) { return std::array<QString, 1>{artist.name()}; });
}
