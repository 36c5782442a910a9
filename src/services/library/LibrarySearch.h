#pragma once

#include "models/Album.h"
#include "models/Artist.h"
#include "models/Song.h"

#include <QList>
#include <QString>

// The one text search over the library's lists, for the music folder's own lists and the merged
// catalogue alike: an entry is kept when one of its texts, lower-cased (the Unicode mapping, the
// same in every language), contains the lower-cased query as it is, untrimmed; no other folding.
// An empty query keeps the whole list. The result keeps the list's order.
class LibrarySearch
{
public:
    // Title, artist, album.
    static QList<Song> songs(const QList<Song> &songs, const QString &query);
    // Name, artist.
    static QList<Album> albums(const QList<Album> &albums, const QString &query);
    // Name.
    static QList<Artist> artists(const QList<Artist> &artists, const QString &query);
};
