#include "platform/medialibrary/MusicLibraryContents.h"

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <numeric>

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

// The order a phone's library lists songs in: by title as the Chinese locale collates it,
// ignoring case, and by path among equal titles, so every scan gives the same order whatever
// order the files were read in.
QList<MediaItem> sortedByTitle(QList<MediaItem> items)
{
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct Key {
        QCollatorSortKey title;
        QString path;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(items.size()));
    for (const MediaItem &item : std::as_const(items))
        keys.push_back({collator.sortKey(item.title.value_or(QString())), item.assetPath});
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
        if (const int byTitle = keys[size_t(a)].title.compare(keys[size_t(b)].title); byTitle != 0)
            return byTitle < 0;
        return keys[size_t(a)].path < keys[size_t(b)].path;
    });
    QList<MediaItem> sorted;
    sorted.reserve(items.size());
    for (const qsizetype index : order)
        sorted.append(std::move(items[index]));
    return sorted;
}

} // namespace

MusicLibraryContents::MusicLibraryContents(QList<MediaItem> items)
    : m_items(sortedByTitle(std::move(items)))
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
