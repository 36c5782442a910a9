#include "viewmodels/nowplaying/NowPlayingQueueModel.h"

#include "services/player/AudioPlayerService.h"

NowPlayingQueueModel::NowPlayingQueueModel(AudioPlayerService &player, QObject *parent)
    : QAbstractListModel(parent)
    , m_player(player)
{
    connect(&player, &AudioPlayerService::queueChanged, this, &NowPlayingQueueModel::rebuild);
    connect(&player, &AudioPlayerService::onlineQueueChanged, this, &NowPlayingQueueModel::rebuild);
    connect(&player, &AudioPlayerService::currentOnlineSongChanged, this, &NowPlayingQueueModel::rebuild);
    connect(&player, &AudioPlayerService::currentSongChanged, this, &NowPlayingQueueModel::moveMark);
    connect(&player, &AudioPlayerService::currentIndexChanged, this, &NowPlayingQueueModel::moveMark);
    rebuild();
}

bool NowPlayingQueueModel::showsOnlineQueue() const
{
    return m_player.currentOnlineSong().has_value() || m_player.queue().isEmpty();
}

bool NowPlayingQueueModel::hasEntries() const
{
    return !m_player.queue().isEmpty() || !m_player.onlineQueue().isEmpty();
}

void NowPlayingQueueModel::rebuild()
{
    beginResetModel();
    m_showsOnline = showsOnlineQueue();
    endResetModel();
    m_markedRow = m_player.currentIndex();
    emit countChanged();
}

void NowPlayingQueueModel::moveMark()
{
    const int previous = m_markedRow;
    m_markedRow = m_player.currentIndex();
    for (int row : {previous, m_markedRow}) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row), index(row), {IsPlayingRole});
    }
}

void NowPlayingQueueModel::playRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    if (m_showsOnline) {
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

int NowPlayingQueueModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_showsOnline ? m_player.onlineQueue().size() : m_player.queue().size());
}

QVariant NowPlayingQueueModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const bool current = row == m_player.currentIndex();
    if (m_showsOnline) {
        const OnlineSong &song = m_player.onlineQueue().at(row);
        switch (role) {
        case TitleRole: return song.name();
        case ArtistRole: return song.artist();
        case IsPlayingRole: return current && m_player.currentOnlineSong().has_value();
        default: return {};
        }
    }
    const Song &song = m_player.queue().at(row);
    switch (role) {
    case TitleRole: return song.title();
    case ArtistRole: return song.artist();
    case IsPlayingRole: return current && m_player.currentSong().has_value();
    default: return {};
    }
}

QHash<int, QByteArray> NowPlayingQueueModel::roleNames() const
{
    return {{TitleRole, "title"}, {ArtistRole, "artist"}, {IsPlayingRole, "isPlaying"}};
}
