#include "viewmodels/cloud/CloudSongListModel.h"

void CloudSongListModel::setSongs(const QList<Song> &songs)
{
    beginResetModel();
    m_songs = songs;
    endResetModel();
    emit countChanged();
}

int CloudSongListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_songs.size());
}

QVariant CloudSongListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Song &song = m_songs.at(index.row());
    switch (role) {
    case SongIdRole:
        return song.id();
    case TitleRole:
        return song.title();
    case ArtistRole:
        return song.artist();
    case AlbumRole:
        return song.album();
    case SongRole:
        return QVariant::fromValue(song);
    case DurationTextRole:
        return song.formattedDuration();
    default:
        return {};
    }
}

QHash<int, QByteArray> CloudSongListModel::roleNames() const
{
    return {{SongIdRole, "songId"}, {TitleRole, "title"},         {ArtistRole, "artist"},
            {AlbumRole, "album"},   {SongRole, "song"}, {DurationTextRole, "durationText"}};
}
