#include "platform/medialibrary/MusicLibraryContents.h"

#include <QSet>

namespace {

// Adds the item to the group of its key, making the group when the key is new.
void addToGroup(QList<MediaItemCollection> &groups, QHash<quint64, qsizetype> &groupOfKey, quint64 key,
                const MediaItem &item)
{
    const auto found = groupOfKey.constFind(key);
    if (found == groupOfKey.cend()) {
        groupOfKey.insert(key, groups.size());
        groups.append(MediaItemCollection{item, 1});
    } else {
        ++groups[*found].count;
    }
}

} // namespace

MusicLibraryContents::MusicLibraryContents(QList<MediaItem> items)
    : m_items(std::move(items))
{
    QHash<quint64, qsizetype> albumOfKey;
    QHash<quint64, qsizetype> artistOfKey;
    QSet<std::pair<QString, quint64>> artistAlbums;
    for (const MediaItem &item : std::as_const(m_items)) {
        addToGroup(m_albums, albumOfKey, item.albumPersistentID, item);
        addToGroup(m_artists, artistOfKey, item.artistPersistentID, item);
        const QString artist = item.artist.value_or(QString());
        if (!artistAlbums.contains({artist, item.albumPersistentID})) {
            artistAlbums.insert({artist, item.albumPersistentID});
            ++m_albumCounts[artist];
        }
    }
}
