#include "platform/medialibrary/MusicLibraryContents.h"

#include <QHash>
#include <QSet>

namespace {

template <typename KeyOf>
QList<MediaItemCollection> groupBy(const QList<MediaItem> &items, KeyOf keyOf)
{
    QList<MediaItemCollection> groups;
    QHash<quint64, qsizetype> groupOfKey;
    for (const MediaItem &item : items) {
        const quint64 key = keyOf(item);
        const auto found = groupOfKey.constFind(key);
        if (found == groupOfKey.cend()) {
            groupOfKey.insert(key, groups.size());
            groups.append(MediaItemCollection{item, 1});
        } else {
            ++groups[*found].count;
        }
    }
    return groups;
}

} // namespace

MusicLibraryContents::MusicLibraryContents(QList<MediaItem> items)
    : m_items(std::move(items))
{
}

QList<MediaItemCollection> MusicLibraryContents::albums() const
{
    return groupBy(m_items, [](const MediaItem &item) { return item.albumPersistentID; });
}

QList<MediaItemCollection> MusicLibraryContents::artists() const
{
    return groupBy(m_items, [](const MediaItem &item) { return item.artistPersistentID; });
}

qint64 MusicLibraryContents::albumCountForArtist(const QString &artist) const
{
    QSet<quint64> albums;
    for (const MediaItem &item : m_items) {
        if (item.artist.value_or(QString()) == artist)
            albums.insert(item.albumPersistentID);
    }
    return albums.size();
}
