/*
 * Holds library songs for a list view and maps each one to roles in data. setSongs chooses between
 * two paths. A different sequence of ids triggers a full reset. The same ids in the same order
 * produce a per-row dataChanged only for rows whose shown fields differ. Selected ids are kept
 * beside the songs, and setSelectedIds refreshes only the check-mark role. rowOfSong finds a
 * song's row by its id.
 */
#include "viewmodels/SongListModel.h"

#include "platform/images/RemoteImageProvider.h"

#include <algorithm>

SongListModel::SongListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int SongListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so only the invalid root index has rows.
    return parent.isValid() ? 0 : int(m_songs.size());
}

QVariant SongListModel::data(const QModelIndex &index, int role) const
{
    // checkIndex rejects out-of-range rows and child indexes before at() is called.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Song &song = m_songs.at(index.row());
    switch (role) {
    case SongRole:
        return QVariant::fromValue(song);
    case SongIdRole:
        return song.id();
    case Qt::DisplayRole:
    case TitleRole:
        return song.title();
    case ArtistRole:
        return song.artist();
    case AlbumRole:
        return song.album();
    case SubtitleRole:
        // Empty parts are not left out. For example, an empty album gives the artist followed by "
        // · ".
        return song.artist() + QStringLiteral(" · ") + song.album();
    case DurationTextRole:
        return song.formattedDuration();
    case TrackNumberRole:
        return song.trackNumber();
    case ArtworkUrlRole:
        // Every artwork URL, local or remote, goes through the remote provider here. A song
        // without a URL gives an empty one.
        return song.artworkURL() ? RemoteImageProvider::sourceFor(*song.artworkURL()) : QUrl();
    case UiIdentityRole:
        return song.uiIdentity();
    case IsSelectedRole:
        // Selection is matched by id, so rows sharing an id are checked together.
        return m_selectedIds.contains(song.id());
    default:
        return {};
    }
}

QHash<int, QByteArray> SongListModel::roleNames() const
{
    return {
        {SongRole, "song"},
        {SongIdRole, "songId"},
        {TitleRole, "title"},
        {ArtistRole, "artist"},
        {AlbumRole, "album"},
        {SubtitleRole, "subtitle"},
        {DurationTextRole, "durationText"},
        {TrackNumberRole, "trackNumber"},
        {ArtworkUrlRole, "artworkUrl"},
        {UiIdentityRole, "uiIdentity"},
        {IsSelectedRole, "isSelected"},
    };
}

void SongListModel::setSongs(const QList<Song> &songs)
{
    // Rows count as the same only with equal counts and an equal id at every position. For
    // example, [a, b] followed by [b, a] resets the model.
    const bool sameRows = songs.size() == m_songs.size()
        && std::equal(songs.cbegin(), songs.cend(), m_songs.cbegin(),
                      [](const Song &a, const Song &b) { return a.id() == b.id(); });
    if (!sameRows) {
        beginResetModel();
        m_songs = songs;
        endResetModel();
        // countChanged is emitted only on this path, since the other path keeps the count.
        emit countChanged();
        return;
    }
    for (qsizetype row = 0; row < songs.size(); ++row) {
        // Only the UI identity, title, artist and album decide whether a row is announced. Other
        // changes are stored without a signal.
        const bool changed = songs.at(row).uiIdentity() != m_songs.at(row).uiIdentity()
            || songs.at(row).title() != m_songs.at(row).title() || songs.at(row).artist() != m_songs.at(row).artist()
            || songs.at(row).album() != m_songs.at(row).album();
        // The new value is stored even when the row is not announced, so data() always reads the
        // newest song.
        m_songs[row] = songs.at(row);
        if (changed)
            emit dataChanged(index(int(row)), index(int(row)));
    }
}

void SongListModel::setSelectedIds(const QSet<QString> &ids)
{
    m_selectedIds = ids;
    // An empty list has no valid index(0), so nothing is signalled.
    if (!m_songs.isEmpty())
        emit dataChanged(index(0), index(int(m_songs.size()) - 1), {IsSelectedRole});
}

int SongListModel::rowOfSong(const QString &songId) const
{
    const auto found = std::find_if(m_songs.cbegin(), m_songs.cend(),
                                    [&songId](const Song &song) { return song.id() == songId; });
    // With duplicate ids, the first match's row is returned.
    return found == m_songs.cend() ? -1 : int(found - m_songs.cbegin());
}
