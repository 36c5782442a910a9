/*
 * Presents the playlist service's playlists as list rows, optionally filtered by type, and builds
 * cover URLs through PlaylistCoverStore. reload recomputes the filtered list and hands it to
 * replaceRows with an identity test and an appearance test. Cover URLs are computed per row in
 * data(). A local playlist's first song is looked up in a song list fetched lazily and cached
 * until refreshCovers drops it. When the store reports a cover ready, the row that key belongs to
 * is repainted.
 */
#include "viewmodels/playlists/PlaylistListModel.h"

#include "platform/images/RemoteImageProvider.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/MediaLibraryService.h"
#include "services/library/PlaylistService.h"
#include "viewmodels/common/OnlineSongRowsModel.h"
#include "platform/images/PlaylistCoverStore.h"
#include "viewmodels/common/SongArtworkSource.h"

namespace {

// Appended to a playlist id to form the key of its own cover, so that key differs from the
// plain-id key of the cover the row shows.
const QString ownCoverSuffix = QStringLiteral("|own");

// Rows are matched by id alone.
bool sameRow(const Playlist &a, const Playlist &b)
{
    return a.id() == b.id();
}

// The fields whose change counts as a visible change of a matched row.
bool sameLook(const Playlist &a, const Playlist &b)
{
    return a.uiIdentity() == b.uiIdentity() && a.name() == b.name() && a.songIds() == b.songIds()
        && a.onlineSongs() == b.onlineSongs();
}

} // namespace

// Local songs are the media library's songs followed by the imported songs. A change in either
// source drops the cache through refreshCovers.
PlaylistListModel::PlaylistListModel(QObject *parent)
    : PlaylistListModel(
          PlaylistService::shared(),
          [] { return MediaLibraryService::shared().songs() + LocalMusicImportService::shared().importedSongs(); },
          PlaylistCoverStore::shared(), parent)
{
    connect(&MediaLibraryService::shared(), &MediaLibraryService::songsChanged, this, &PlaylistListModel::refreshCovers);
    connect(&LocalMusicImportService::shared(), &LocalMusicImportService::importedSongsChanged, this,
            &PlaylistListModel::refreshCovers);
}

PlaylistListModel::PlaylistListModel(PlaylistService &playlists, SongLookup localSongs, PlaylistCoverStore &covers,
                                     QObject *parent)
    : RowListModel<Playlist>(parent), m_playlists(playlists), m_localSongs(std::move(localSongs)), m_covers(covers)
{
    connect(&m_playlists, &PlaylistService::playlistsChanged, this, &PlaylistListModel::reload);
    // Either key form maps back to the row: "abc|own" and "abc" both find row "abc". A playlist
    // that is not shown gives -1 and is ignored.
    connect(&m_covers, &PlaylistCoverStore::coverReady, this, [this](const QString &key) {
        const int row = rowOf(key.endsWith(ownCoverSuffix) ? key.chopped(ownCoverSuffix.size()) : key);
        if (row >= 0)
            emit dataChanged(index(row), index(row));
    });
    reload();
}

bool PlaylistListModel::isProtected(const QString &playlistId)
{
    return playlistId == PlaylistService::favoritesPlaylistId || playlistId == PlaylistService::favoritesOnlinePlaylistId;
}

// reload runs before filterChanged, so handlers already see the new rows.
void PlaylistListModel::setFilter(Filter filter)
{
    m_filter = filter;
    reload();
    emit filterChanged();
}

void PlaylistListModel::reload()
{
    QList<Playlist> shown;
    // With a type filter, the test compares "filter is Local" with "playlist is local": Local
    // keeps local playlists and Online keeps all others.
    for (const Playlist &playlist : m_playlists.playlists())
        if (m_filter == Filter::All || (m_filter == Filter::Local) == (playlist.type() == PlaylistType::local))
            shown.append(playlist);
    if (replaceRows(shown, sameRow, sameLook))
        emit countChanged();
}

// The next coverSource call fetches the songs again. Only CoverSourceRole is announced, for every
// row.
void PlaylistListModel::refreshCovers()
{
    m_songs.reset();
    if (!rows().isEmpty())
        emit dataChanged(index(0), index(int(rows().size()) - 1), {CoverSourceRole});
}

int PlaylistListModel::rowOf(const QString &playlistId) const
{
    for (qsizetype row = 0; row < rows().size(); ++row)
        if (rows().at(row).id() == playlistId)
            return int(row);
    return -1;
}

QUrl PlaylistListModel::ownCoverSource(const Playlist &playlist) const
{
    // Only the playlist's own bytes go into the recipe, under the suffixed key.
    return m_covers.coverSource(playlist.id() + ownCoverSuffix, {playlist.coverImageData(), std::nullopt, QString()});
}

QUrl PlaylistListModel::coverSource(const Playlist &playlist) const
{
    // Starts from the own bytes. A local playlist adds what its first song offers.
    PlaylistCoverStore::Recipe recipe{playlist.coverImageData(), std::nullopt, QString()};
    if (playlist.type() == PlaylistType::local && !playlist.songIds().isEmpty()) {
        // Fetched once and shared by all rows. The member is mutable because data() is const.
        if (!m_songs)
            m_songs = m_localSongs();
        // Only the first id is tried. If no song has it, the recipe keeps just the own bytes.
        const QString &firstId = playlist.songIds().constFirst();
        const auto song = std::find_if(m_songs->cbegin(), m_songs->cend(),
                                       [&](const Song &candidate) { return candidate.id() == firstId; });
        if (song != m_songs->cend()) {
            recipe.songBytes = song->artworkData();
            // Only an artwork URL that is a local file is passed on as a file.
            if (song->artworkURL() && song->artworkURL()->isLocalFile())
                recipe.songFile = song->artworkURL()->toLocalFile();
            recipe.musicFile = SongArtworkSource::musicFolderFile(*song);
        }
    }
    return m_covers.coverSource(playlist.id(), recipe);
}

QVariant PlaylistListModel::data(const QModelIndex &index, int role) const
{
    if (!validRow(index))
        return {};
    const Playlist &playlist = rows().at(index.row());
    const bool local = playlist.type() == PlaylistType::local;
    switch (role) {
    case PlaylistIdRole:
        return playlist.id();
    case NameRole:
        return playlist.name();
    case SongCountTextRole:
        return QString::number(playlist.songCount()) + QStringLiteral(" 首歌曲");
    case IsLocalRole:
        return local;
    case TypeTextRole:
        return local ? QStringLiteral("本地") : QStringLiteral("在线");
    case IsProtectedRole:
        return isProtected(playlist.id());
    case HasCoverDataRole:
        return playlist.coverImageData().has_value();
    case CoverMenuTextRole:
        // Decided by the own cover URL, not by whether cover bytes exist.
        return ownCoverSource(playlist).isEmpty() ? QStringLiteral("添加封面") : QStringLiteral("更换封面");
    case OwnCoverSourceRole:
        return ownCoverSource(playlist);
    case CoverSourceRole:
        return coverSource(playlist);
    case OnlineCoverSourceRole: {
        if (local || playlist.onlineSongs().isEmpty())
            return QUrl();
        const std::optional<QUrl> address = OnlineSongRowsModel::coverAddress(playlist.onlineSongs().constFirst());
        return address ? RemoteImageProvider::sourceFor(*address) : QUrl();
    }
    case UiIdentityRole:
        return playlist.uiIdentity();
    default:
        return {};
    }
}

QHash<int, QByteArray> PlaylistListModel::roleNames() const
{
    return {
        {PlaylistIdRole, "playlistId"},
        {NameRole, "name"},
        {SongCountTextRole, "songCountText"},
        {IsLocalRole, "isLocal"},
        {TypeTextRole, "typeText"},
        {IsProtectedRole, "isProtected"},
        {HasCoverDataRole, "hasCoverData"},
        {CoverMenuTextRole, "coverMenuText"},
        {OwnCoverSourceRole, "ownCoverSource"},
        {CoverSourceRole, "coverSource"},
        {OnlineCoverSourceRole, "onlineCoverSource"},
        {UiIdentityRole, "uiIdentity"},
    };
}
