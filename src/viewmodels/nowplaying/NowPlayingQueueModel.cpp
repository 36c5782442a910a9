/*
 * Mirrors one of the player's two queues as list rows and keeps the playing mark in step. Queue
 * signals run update, which picks the queue, builds every row and hands them to replaceRows with
 * sameEntry and sameLook so the shown rows are changed as little as possible. Song and index
 * signals run moveMark, which only flips isPlaying on the old and new rows. m_showsOnline and
 * m_playingRow record what the rows last showed, so playingIndex, playRow and moveMark all read
 * the queue the rows came from.
 */
#include "viewmodels/nowplaying/NowPlayingQueueModel.h"

#include "services/player/AudioPlayerService.h"

#include <utility>

namespace {

// Entry identity for replaceRows: id plus platform. Library rows carry no platform, so a library
// row never matches an online row with the same id.
bool sameEntry(const NowPlayingQueueRow &a, const NowPlayingQueueRow &b)
{
    return a.songId == b.songId && a.platform == b.platform;
}

// The fields a row shows. Passed to replaceRows with sameEntry to compare rows of the same entry.
bool sameLook(const NowPlayingQueueRow &a, const NowPlayingQueueRow &b)
{
    return a.title == b.title && a.artist == b.artist && a.isPlaying == b.isPlaying;
}

} // namespace

NowPlayingQueueModel::NowPlayingQueueModel(AudioPlayerService &player, QObject *parent)
    : RowListModel<NowPlayingQueueRow>(parent)
    , m_player(player)
{
    connect(&player, &AudioPlayerService::queueChanged, this, &NowPlayingQueueModel::update);
    connect(&player, &AudioPlayerService::onlineQueueChanged, this, &NowPlayingQueueModel::update);
    // A new online song can switch the queue shown, for example the first online song while the
    // library queue is shown. The rows must then be rebuilt; otherwise only the mark moves.
    connect(&player, &AudioPlayerService::currentOnlineSongChanged, this, [this] {
        if (showsOnlineQueue() == m_showsOnline)
            moveMark();
        else
            update();
    });
    connect(&player, &AudioPlayerService::currentSongChanged, this, &NowPlayingQueueModel::moveMark);
    connect(&player, &AudioPlayerService::currentIndexChanged, this, &NowPlayingQueueModel::moveMark);
    update();
}

bool NowPlayingQueueModel::showsOnlineQueue() const
{
    // The online queue is shown while an online song is current, and also whenever the library
    // queue is empty, even with nothing playing.
    return m_player.currentOnlineSong().has_value() || m_player.queue().isEmpty();
}

bool NowPlayingQueueModel::hasEntries() const
{
    return !m_player.queue().isEmpty() || !m_player.onlineQueue().isEmpty();
}

int NowPlayingQueueModel::playingIndex() const
{
    // The player's one currentIndex counts only if the shown queue's kind of song is current and
    // the index lies inside that queue. An index of 5 with 3 entries gives -1.
    const bool playing = m_showsOnline ? m_player.currentOnlineSong().has_value() : m_player.currentSong().has_value();
    const qsizetype length = m_showsOnline ? m_player.onlineQueue().size() : m_player.queue().size();
    const int current = m_player.currentIndex();
    return playing && current >= 0 && current < length ? current : -1;
}

QList<NowPlayingQueueRow> NowPlayingQueueModel::currentRows() const
{
    const int playing = playingIndex();
    QList<NowPlayingQueueRow> rows;
    if (m_showsOnline) {
        const QList<OnlineSong> &queue = m_player.onlineQueue();
        rows.reserve(queue.size());
        for (qsizetype at = 0; at < queue.size(); ++at) {
            const OnlineSong &song = queue.at(at);
            rows.append({song.id(), song.platform(), song.name(), song.artist(), at == playing});
        }
    } else {
        const QList<Song> &queue = m_player.queue();
        rows.reserve(queue.size());
        for (qsizetype at = 0; at < queue.size(); ++at) {
            const Song &song = queue.at(at);
            rows.append({song.id(), std::nullopt, song.title(), song.artist(), at == playing});
        }
    }
    return rows;
}

void NowPlayingQueueModel::update()
{
    // Fixed first, because currentRows and playingIndex both read m_showsOnline.
    m_showsOnline = showsOnlineQueue();
    const bool resized = replaceRows(currentRows(), sameEntry, sameLook);
    // Recorded after the rows are replaced, so moveMark compares against the mark these rows
    // carry.
    m_playingRow = playingIndex();
    // countChanged also notifies hasEntries. It is therefore sent when the row count changed or
    // when both queues together went from empty to filled or back.
    const bool hadEntries = std::exchange(m_hadEntries, hasEntries());
    if (resized || hadEntries != m_hadEntries)
        emit countChanged();
}

void NowPlayingQueueModel::moveMark()
{
    const int playing = playingIndex();
    if (playing == m_playingRow)
        return;
    // Unmarks the old row, then marks the new one, announcing only IsPlayingRole. A -1 on either
    // side (no mark before, or none after) is skipped.
    for (const auto &[row, marked] : {std::pair(m_playingRow, false), std::pair(playing, true)}) {
        if (row < 0)
            continue;
        NowPlayingQueueRow value = rows().at(row);
        value.isPlaying = marked;
        replaceRow(row, value, {IsPlayingRole});
    }
    m_playingRow = playing;
}

void NowPlayingQueueModel::playRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    if (m_showsOnline) {
        // The row indexes the queue chosen by the last update. The whole queue is passed so the
        // entry plays within it.
        const QList<OnlineSong> queue = m_player.onlineQueue();
        m_player.playOnlineSong(queue.at(row), queue);
    } else {
        const QList<Song> queue = m_player.queue();
        m_player.playSong(queue.at(row), queue);
    }
}

void NowPlayingQueueModel::clearQueues()
{
    m_player.setQueue({});
    m_player.setOnlineQueue({});
}

QVariant NowPlayingQueueModel::data(const QModelIndex &index, int role) const
{
    if (!validRow(index))
        return {};
    const NowPlayingQueueRow &row = rows().at(index.row());
    switch (role) {
    case TitleRole: return row.title;
    case ArtistRole: return row.artist;
    case IsPlayingRole: return row.isPlaying;
    default: return {};
    }
}

QHash<int, QByteArray> NowPlayingQueueModel::roleNames() const
{
    return {{TitleRole, "title"}, {ArtistRole, "artist"}, {IsPlayingRole, "isPlaying"}};
}
