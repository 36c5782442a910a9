#pragma once

#include "models/Song.h"

#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <utility>

// The grouping steps the library's derived album and artist lists share.
namespace SongGrouping {

// Songs grouped by one text field (exact text equality), groups in the order their first song
// appears, songs in list order within a group.
struct Group
{
    QString key;
    QList<qsizetype> songs;
};

inline QList<Group> groupBy(const QList<Song> &songs, const QString &(Song::*field)() const)
{
    QList<Group> groups;
    QHash<QString, qsizetype> groupOf;
    for (qsizetype i = 0; i < songs.size(); ++i) {
        const QString &key = (songs.at(i).*field)();
        auto found = groupOf.constFind(key);
        if (found == groupOf.constEnd()) {
            found = groupOf.insert(key, groups.size());
            groups.append(Group{key, {}});
        }
        groups[*found].songs.append(i);
    }
    return groups;
}

// Code-point order of the canonically composed names: no locale, no case folding. Equal names
// keep their order.
template <typename Item>
void sortByName(QList<Item> &items)
{
    QList<std::pair<QList<uint>, qsizetype>> keys;
    keys.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        keys.append({items.at(i).name().normalized(QString::NormalizationForm_C).toUcs4(), i});
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<Item> sorted;
    sorted.reserve(items.size());
    for (const auto &key : std::as_const(keys))
        sorted.append(items.at(key.second));
    items = std::move(sorted);
}

} // namespace SongGrouping
