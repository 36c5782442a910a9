/*
 * Feeds a cloud song list's rows to QML: setSongs hands the new list to replaceRows with two
 * comparisons, and data reads each role off the stored Song.
 */
#include "viewmodels/cloud/CloudSongListModel.h"

#include "platform/images/RemoteImageProvider.h"

namespace {

// Rows are matched by song id alone.
bool sameSong(const Song &a, const Song &b)
{
    return a.id() == b.id();
}

// What the row draws, and the address its menu hands on with the record.
bool sameLook(const Song &a, const Song &b)
{
    return a.title() == b.title() && a.artist() == b.artist() && a.album() == b.album()
        && a.duration() == b.duration() && a.artworkURL() == b.artworkURL() && a.assetURL() == b.assetURL()
        && a.uiIdentity() == b.uiIdentity();
}

} // namespace

void CloudSongListModel::setSongs(const QList<Song> &songs)
{
    // countChanged is emitted only when replaceRows returns true.
    if (replaceRows(songs, sameSong, sameLook))
        emit countChanged();
}

QVariant CloudSongListModel::data(const QModelIndex &index, int role) const
{
    // When validRow rejects the index, every role is empty.
    if (!validRow(index))
        return {};
    const Song &song = rows().at(index.row());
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
    case ArtworkSourceRole:
        // artworkURL is optional; without one the row gets an empty URL.
        return song.artworkURL() ? RemoteImageProvider::sourceFor(*song.artworkURL()) : QUrl();
    default:
        return {};
    }
}

QHash<int, QByteArray> CloudSongListModel::roleNames() const
{
    // These names are the roles QML delegates use; each must stay paired with its Role value.
    return {{SongIdRole, "songId"},
            {TitleRole, "title"},
            {ArtistRole, "artist"},
            {AlbumRole, "album"},
            {SongRole, "song"},
            {DurationTextRole, "durationText"},
            {ArtworkSourceRole, "artworkSource"}};
}
