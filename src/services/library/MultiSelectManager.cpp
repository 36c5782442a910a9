/*
 * Holds the shared selection as two hash sets, one of library song ids and one of OnlineSong
 * values, next to the mode flag. Every change goes through a setter or a toggle that emits the
 * matching signal afterwards, so QML reads the list and count properties again after each change.
 * The list properties are copies of the sets in hash order.
 */
#include "services/library/MultiSelectManager.h"

#include "platform/SharedInstance.h"

namespace {

template <typename T>
void toggle(QSet<T> &set, const T &member)
{
    // QSet::remove reports whether the member was there, so the member is either taken out or put
    // in without a separate lookup.
    if (!set.remove(member))
        set.insert(member);
}

} // namespace

MultiSelectManager::MultiSelectManager(QObject *parent)
    : QObject(parent)
{
}

MultiSelectManager &MultiSelectManager::shared()
{
    return SharedInstance<MultiSelectManager>::current();
}

void MultiSelectManager::setMultiSelectMode(bool on)
{
    m_isMultiSelectMode = on;
    emit isMultiSelectModeChanged();
}

void MultiSelectManager::setSelectedLocalSongIds(const QSet<QString> &ids)
{
    m_selectedLocalSongIds = ids;
    emit selectedLocalSongIdsChanged();
}

void MultiSelectManager::setSelectedOnlineSongs(const QSet<OnlineSong> &songs)
{
    m_selectedOnlineSongs = songs;
    emit selectedOnlineSongsChanged();
}

QStringList MultiSelectManager::selectedLocalSongIdList() const
{
    // The order is the set's hash order, not the order in which songs were selected.
    return QStringList(m_selectedLocalSongIds.cbegin(), m_selectedLocalSongIds.cend());
}

QVariantList MultiSelectManager::selectedOnlineSongList() const
{
    QVariantList songs;
    songs.reserve(m_selectedOnlineSongs.size());
    for (const OnlineSong &song : m_selectedOnlineSongs)
        songs.append(QVariant::fromValue(song));
    return songs;
}

void MultiSelectManager::toggleLocalSong(const QString &songId)
{
    toggle(m_selectedLocalSongIds, songId);
    emit selectedLocalSongIdsChanged();
}

void MultiSelectManager::selectAllLocalSongs(const QStringList &songIds)
{
    setSelectedLocalSongIds(QSet<QString>(songIds.cbegin(), songIds.cend()));
}

bool MultiSelectManager::isLocalSongSelected(const QString &songId) const
{
    return m_selectedLocalSongIds.contains(songId);
}

void MultiSelectManager::toggleOnlineSong(const OnlineSong &song)
{
    toggle(m_selectedOnlineSongs, song);
    emit selectedOnlineSongsChanged();
}

void MultiSelectManager::selectAllOnlineSongs(const QList<OnlineSong> &songs)
{
    setSelectedOnlineSongs(QSet<OnlineSong>(songs.cbegin(), songs.cend()));
}

bool MultiSelectManager::isOnlineSongSelected(const OnlineSong &song) const
{
    return m_selectedOnlineSongs.contains(song);
}

void MultiSelectManager::clearSelection()
{
    // Sends two signals, local then online, each one even when its set was already empty.
    setSelectedLocalSongIds({});
    setSelectedOnlineSongs({});
}

void MultiSelectManager::exitMultiSelectMode()
{
    // The mode signal goes out before the selection signals, so a listener to the mode still sees
    // the old selections.
    setMultiSelectMode(false);
    clearSelection();
}

void MultiSelectManager::enterMultiSelectMode()
{
    setMultiSelectMode(true);
}
