/*
 * Mirrors the player's queues into four row lists, with library now and upcoming, and online now
 * and upcoming, and fills only the pair that body selects. Every queue, index or current-song
 * signal of the player runs a full rebuild. The constructor rebuilds once, so the lists are filled
 * before any signal arrives. A tap on an upcoming row looks its song up again in the player's live
 * queue, sets the player's index to it, and then plays.
 */
#include "viewmodels/unplaced/QueueViewModel.h"

#include "services/player/AudioPlayerService.h"

#include <algorithm>

namespace {

// The entries after the position; a position before the start drops nothing.
template <typename T>
QList<T> after(const QList<T> &queue, int currentIndex)
{
    // The start is computed in qsizetype and clamped to 0…size. With a queue of 5 and index 2,
    // mid(3) keeps entries 3 and 4. Index -1 gives mid(0), the whole queue. Index 4 gives mid(5),
    // nothing.
    return queue.mid(std::clamp<qsizetype>(qsizetype(currentIndex) + 1, 0, queue.size()));
}

template <typename T>
QList<T> listOf(const std::optional<T> &value)
{
    // An absent current song becomes an empty list, so the now-playing section has zero rows
    // rather than one.
    return value ? QList<T>{*value} : QList<T>{};
}

} // namespace

QueueViewModel::QueueViewModel(QObject *parent)
    : QueueViewModel(AudioPlayerService::shared(), parent)
{
}

QueueViewModel::QueueViewModel(AudioPlayerService &player, QObject *parent)
    : QObject(parent)
    , m_player(player)
{
    for (auto signal : {&AudioPlayerService::queueChanged, &AudioPlayerService::onlineQueueChanged,
                        &AudioPlayerService::currentIndexChanged, &AudioPlayerService::currentSongChanged,
                        &AudioPlayerService::currentOnlineSongChanged})
        connect(&m_player, signal, this, &QueueViewModel::rebuild);
    // Without this first pass the lists would stay empty until the player next emitted a change.
    rebuild();
}

// The lists take each new version with the fewest row changes, so a rebuild on every change of
// the player moves only the rows that changed.
void QueueViewModel::rebuild()
{
    const QList<Song> &queue = m_player.queue();
    const QList<OnlineSong> &onlineQueue = m_player.onlineQueue();
    // The library queue wins whenever it has entries, even if the online queue has entries as
    // well.
    m_body = !queue.isEmpty() ? Body::Library : (!onlineQueue.isEmpty() ? Body::Online : Body::Empty);
    const bool library = m_body == Body::Library;
    const bool online = m_body == Body::Online;
    m_nowPlaying.setSongs(library ? listOf(m_player.currentSong()) : QList<Song>{});
    // Both upcoming lists are cut at the player's single currentIndex.
    m_upcoming.setSongs(library ? after(queue, m_player.currentIndex()) : QList<Song>{});
    m_nowPlayingOnline.setSongs(online ? listOf(m_player.currentOnlineSong()) : QList<OnlineSong>{});
    m_upcomingOnline.setSongs(online ? after(onlineQueue, m_player.currentIndex()) : QList<OnlineSong>{});
    emit changed();
}

void QueueViewModel::playUpcoming(int row)
{
    const std::optional<Song> song = m_upcoming.songAt(row);
    if (!song)
        return;
    const QList<Song> queue = m_player.queue();
    // Matched by id, so if the queue holds the same id twice, the first entry is the one chosen.
    const auto found = std::find_if(queue.begin(), queue.end(), [&](const Song &entry) { return entry.id() == song->id(); });
    if (found == queue.end())
        return;
    // The offset of the match becomes the index: a match at the third entry sets index 2.
    m_player.setCurrentIndex(int(found - queue.begin()));
    m_player.playSong(*song, m_player.queue());
}

void QueueViewModel::playUpcomingOnline(int row)
{
    const std::optional<OnlineSong> song = m_upcomingOnline.songAt(row);
    if (!song)
        return;
    const QList<OnlineSong> queue = m_player.onlineQueue();
    // indexOf compares whole OnlineSong values and returns the first equal entry, or -1 when the
    // song has left the queue.
    const qsizetype position = queue.indexOf(*song);
    if (position < 0)
        return;
    m_player.setCurrentIndex(int(position));
    m_player.playOnlineSong(*song, m_player.onlineQueue());
}
