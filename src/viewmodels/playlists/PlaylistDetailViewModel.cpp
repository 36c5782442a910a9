/*
 * Turns one playlist id into the state of a detail screen. Each refresh looks the id up in the
 * playlist service's current list, then either resolves a local playlist's song ids against the
 * injected song source into SongRowsModel entries or hands an online playlist's stored songs to
 * OnlineSongRowsModel, and finally emits detailChanged and re-marks the selection. The read-only
 * properties are derived from the cached m_playlist, m_sourcesLoading and the two row models, so
 * they are only current after a refresh. Actions find their row in these models and forward to the
 * playlist service, the shared MultiSelectManager or the play callbacks.
 */
#include "viewmodels/playlists/PlaylistDetailViewModel.h"

#include "services/import/LocalMusicImportService.h"
#include "services/library/MediaLibraryService.h"
#include "services/library/MultiSelectManager.h"
#include "services/library/PlaylistService.h"
#include "services/navidrome/NavidromeService.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/root/LyraboxViewModel.h"
#include "viewmodels/common/OnlineSongRowsModel.h"
#include "viewmodels/playlists/PickedCoverLoader.h"
#include "viewmodels/common/SongRowsModel.h"

#include <QHash>

// On the shared services, the songs are the catalog's songs followed by the Navidrome songs, so a
// catalog song wins when both share an id. Sources count as loading while the media library loads
// or the import index is not loaded yet.
PlaylistDetailViewModel::PlaylistDetailViewModel(QObject *parent)
    : PlaylistDetailViewModel(
          Services{
              LyraboxViewModel::shared().playlistService(),
              MultiSelectManager::shared(),
              [] { return LyraboxViewModel::shared().catalog().allSongs() + NavidromeService::shared().songs(); },
              [] { return MediaLibraryService::shared().isLoading() || !LocalMusicImportService::shared().isIndexLoaded(); },
              [](const Song &song, const QList<Song> &queue) {
                  LyraboxViewModel::shared().audioPlayer().playSong(song, queue);
              },
              [](const OnlineSong &song, const QList<OnlineSong> &queue) {
                  LyraboxViewModel::shared().audioPlayer().playOnlineSong(song, queue);
              },
          },
          parent)
{
    // These connections re-run refresh whenever an input of the songs or sourcesLoading callbacks
    // changes. Without them, a playlist opened before the library finished would stay in Loading
    // or keep showing missing rows. The injected constructor leaves this to its caller.
    connect(&LyraboxViewModel::shared().catalog(), &LibraryCatalog::songsChanged, this, &PlaylistDetailViewModel::refresh);
    connect(&NavidromeService::shared(), &NavidromeService::songsChanged, this, &PlaylistDetailViewModel::refresh);
    connect(&MediaLibraryService::shared(), &MediaLibraryService::isLoadingChanged, this,
            &PlaylistDetailViewModel::refresh);
    connect(&LocalMusicImportService::shared(), &LocalMusicImportService::indexLoaded, this,
            &PlaylistDetailViewModel::refresh);
}

// m_coverLoader is built from m_services.playlists, which works because m_services is declared,
// and so initialised, before m_coverLoader. The row models and the loader are children of this
// object.
PlaylistDetailViewModel::PlaylistDetailViewModel(Services services, QObject *parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_songs(new SongRowsModel(this)),
      m_onlineSongs(new OnlineSongRowsModel(this)),
      m_coverLoader(new PickedCoverLoader(m_services.playlists, nullptr, this))
{
    // The lambdas capture the manager by reference, as Services does, so the manager must outlive
    // this object. Rows keep no selected flag of their own: the models ask the manager, and
    // refreshSelection only tells them to ask again.
    MultiSelectManager &selection = m_services.selection;
    m_songs->setSelectionTest([&selection](const SongRow &row) { return selection.isLocalSongSelected(row.id); },
                              SongRowsModel::SelectedRole);
    m_onlineSongs->setSelectionTest([&selection](const OnlineSong &song) { return selection.isOnlineSongSelected(song); },
                                    OnlineSongRowsModel::SelectedRole);
    // m_playlist is a copy, so any change in the store, such as a rename, a deletion or an edit of
    // the song list, must rebuild it.
    connect(&m_services.playlists, &PlaylistService::playlistsChanged, this, &PlaylistDetailViewModel::refresh);
    // Selection changes leave the rows as they are and only re-mark them, which is cheaper than a
    // full refresh.
    connect(&selection, &MultiSelectManager::isMultiSelectModeChanged, this, &PlaylistDetailViewModel::refreshSelection);
    connect(&selection, &MultiSelectManager::selectedLocalSongIdsChanged, this,
            &PlaylistDetailViewModel::refreshSelection);
    connect(&selection, &MultiSelectManager::selectedOnlineSongsChanged, this,
            &PlaylistDetailViewModel::refreshSelection);
    connect(m_coverLoader, &PickedCoverLoader::isLoadingChanged, this, &PlaylistDetailViewModel::isLoadingCoverChanged);
    connect(m_coverLoader, &PickedCoverLoader::refused, this, &PlaylistDetailViewModel::setCoverError);
}

// Emits the change and refreshes even when the id is unchanged.
void PlaylistDetailViewModel::setPlaylistId(const QString &id)
{
    m_playlistId = id;
    emit playlistIdChanged();
    refresh();
}

void PlaylistDetailViewModel::refresh()
{
    // Reset first, so that an id no longer in the store leaves m_playlist empty and content()
    // reports NotFound.
    m_playlist.reset();
    for (const Playlist &playlist : m_services.playlists.playlists()) {
        if (playlist.id() == m_playlistId) {
            m_playlist = playlist;
            break;
        }
    }
    // Kept so that content() can read the loading state between refreshes without calling the
    // callback.
    m_sourcesLoading = m_services.sourcesLoading();

    QList<SongRowsModel::Entry> entries;
    // Only a local playlist with ids builds entries. For any other case the local list is set
    // empty.
    if (m_playlist && m_playlist->type() == PlaylistType::local && !m_playlist->songIds().isEmpty()) {
        const QList<Song> songs = m_services.songs();
        // The index turns the resolution into one pass over the songs and one over the ids. For
        // example, with songs [A id x, B id y, C id x], the backward pass inserts x→2, then y→1,
        // then x→0, so x resolves to A.
        QHash<QString, qsizetype> firstWithId;
        firstWithId.reserve(songs.size());
        // Backwards, so that of several songs with one id the first is kept.
        for (qsizetype index = songs.size() - 1; index >= 0; --index)
            firstWithId.insert(songs.at(index).id(), index);
        // Each id in playlist order, duplicates included, becomes one entry. An id found nowhere
        // gets nullopt and still keeps its id, so its row can be selected and removed.
        for (const QString &id : m_playlist->songIds()) {
            const auto found = firstWithId.constFind(id);
            entries.append({id, found == firstWithId.cend() ? std::nullopt : std::optional(songs.at(*found))});
        }
    }
    m_songs->setEntries(entries);
    // The other model is cleared, so a playlist that vanished or changed type leaves no stale rows
    // behind.
    m_onlineSongs->setSongs(m_playlist && m_playlist->type() == PlaylistType::online ? m_playlist->onlineSongs()
                                                                                       : QList<OnlineSong>());
    // detailChanged comes before refreshSelection, so the selection properties are read against
    // the new rows.
    emit detailChanged();
    refreshSelection();
}

void PlaylistDetailViewModel::refreshSelection()
{
    m_songs->selectionChanged();
    m_onlineSongs->selectionChanged();
    emit selectionChanged();
}

// For a local playlist, no entries means Empty. Entries whose model reports an empty songs() list
// while sources load means Loading. Otherwise the result is List, which also holds once loading
// ends with every row still missing. Online playlists never report Loading.
PlaylistDetailViewModel::Content PlaylistDetailViewModel::content() const
{
    if (!m_playlist)
        return Content::NotFound;
    if (isLocal()) {
        if (m_songs->count() == 0)
            return Content::Empty;
        if (m_songs->songs().isEmpty() && m_sourcesLoading)
            return Content::Loading;
        return Content::List;
    }
    return m_onlineSongs->count() == 0 ? Content::Empty : Content::List;
}

QString PlaylistDetailViewModel::title() const
{
    return m_playlist ? m_playlist->name() : QStringLiteral("歌单");
}

QString PlaylistDetailViewModel::currentName() const
{
    return m_playlist ? m_playlist->name() : QString();
}

bool PlaylistDetailViewModel::isLocal() const
{
    return m_playlist && m_playlist->type() == PlaylistType::local;
}

bool PlaylistDetailViewModel::hasCoverData() const
{
    return m_playlist && m_playlist->coverImageData().has_value();
}

QString PlaylistDetailViewModel::coverMenuText() const
{
    return hasCoverData() ? QStringLiteral("更换封面") : QStringLiteral("添加封面");
}

QString PlaylistDetailViewModel::emptyDescription() const
{
    return isLocal() ? QStringLiteral("从资料库添加歌曲到此歌单") : QStringLiteral("从在线搜索添加歌曲到此歌单");
}

bool PlaylistDetailViewModel::showsSelectSwitch() const
{
    return content() == Content::List;
}

bool PlaylistDetailViewModel::isMultiSelectMode() const
{
    return m_services.selection.isMultiSelectMode();
}

// Membership is checked row by row, so an empty list is never all selected. Three rows with two
// selected gives false, and toggleSelectAll then selects all three.
bool PlaylistDetailViewModel::isAllSelected() const
{
    const MultiSelectManager &selection = m_services.selection;
    if (isLocal()) {
        const QList<SongRowsModel::Entry> &rows = m_songs->entries();
        return !rows.isEmpty()
            && std::all_of(rows.cbegin(), rows.cend(),
                           [&](const SongRowsModel::Entry &row) { return selection.isLocalSongSelected(row.id); });
    }
    const QList<OnlineSong> &rows = m_onlineSongs->songs();
    return !rows.isEmpty() && std::all_of(rows.cbegin(), rows.cend(), [&](const OnlineSong &song) {
        return selection.isOnlineSongSelected(song);
    });
}

int PlaylistDetailViewModel::selectedCount() const
{
    return int(isLocal() ? m_services.selection.selectedLocalCount() : m_services.selection.selectedOnlineCount());
}

QString PlaylistDetailViewModel::deleteMessage() const
{
    if (!m_playlist)
        return QString();
    return QStringLiteral("确定从歌单移除 ") + QString::number(selectedCount()) + QStringLiteral(" 首歌曲吗？");
}

bool PlaylistDetailViewModel::isLoadingCover() const
{
    return m_coverLoader->isLoading();
}

void PlaylistDetailViewModel::setCoverError(const QString &text)
{
    m_coverError = text;
    emit coverErrorChanged();
}

// Flips the manager's mode. The resulting isMultiSelectModeChanged signal reaches refreshSelection
// through the connection made in the constructor.
void PlaylistDetailViewModel::toggleMultiSelectMode()
{
    if (m_services.selection.isMultiSelectMode())
        m_services.selection.exitMultiSelectMode();
    else
        m_services.selection.enterMultiSelectMode();
}

// Plays the first song with the whole list as the queue, and does nothing on an empty list.
void PlaylistDetailViewModel::playAll()
{
    if (!m_playlist)
        return;
    if (isLocal()) {
        const QList<Song> queue = m_songs->songs();
        if (!queue.isEmpty())
            m_services.playSong(queue.constFirst(), queue);
        return;
    }
    const QList<OnlineSong> &queue = m_onlineSongs->songs();
    if (!queue.isEmpty())
        m_services.playOnlineSong(queue.constFirst(), queue);
}

// In selection mode a tap only toggles the row. Otherwise, when songAt yields no song for the row,
// nothing plays.
void PlaylistDetailViewModel::activate(int row)
{
    if (m_services.selection.isMultiSelectMode()) {
        toggleSelection(row);
        return;
    }
    if (isLocal()) {
        if (const std::optional<Song> song = m_songs->songAt(row))
            m_services.playSong(*song, m_songs->songs());
    } else if (const std::optional<OnlineSong> song = m_onlineSongs->songAt(row)) {
        m_services.playOnlineSong(*song, m_onlineSongs->songs());
    }
}

// Local selection is by id, so a missing row can be selected too. An empty id from idAt is
// skipped.
void PlaylistDetailViewModel::toggleSelection(int row)
{
    if (isLocal()) {
        const QString id = m_songs->idAt(row);
        if (!id.isEmpty())
            m_services.selection.toggleLocalSong(id);
    } else if (const std::optional<OnlineSong> song = m_onlineSongs->songAt(row)) {
        m_services.selection.toggleOnlineSong(*song);
    }
}

// When everything is already selected, the whole selection is cleared through clearSelection.
// Otherwise every id or online song of this list is passed to the manager.
void PlaylistDetailViewModel::toggleSelectAll()
{
    if (isAllSelected()) {
        m_services.selection.clearSelection();
    } else if (isLocal()) {
        QStringList ids;
        for (const SongRowsModel::Entry &row : m_songs->entries())
            ids.append(row.id);
        m_services.selection.selectAllLocalSongs(ids);
    } else {
        m_services.selection.selectAllOnlineSongs(m_onlineSongs->songs());
    }
}

// Works on a copy: the service's playlistsChanged re-runs refresh, which reassigns m_playlist, so
// the argument must not depend on it during the call.
void PlaylistDetailViewModel::removeRow(int row)
{
    if (!m_playlist)
        return;
    const Playlist playlist = *m_playlist;
    if (isLocal()) {
        const QString id = m_songs->idAt(row);
        if (!id.isEmpty())
            m_services.playlists.removeSongById(id, playlist);
    } else if (const std::optional<OnlineSong> song = m_onlineSongs->songAt(row)) {
        m_services.playlists.removeOnlineSong(*song, playlist);
    }
}

// The type comes from the copy for the same reason. Selection mode ends after the removal has been
// requested.
void PlaylistDetailViewModel::deleteSelectedSongs()
{
    if (!m_playlist)
        return;
    const Playlist playlist = *m_playlist;
    if (playlist.type() == PlaylistType::local)
        m_services.playlists.removeSongsByIds(m_services.selection.selectedLocalSongIds(), playlist);
    else
        m_services.playlists.removeEqualOnlineSongs(m_services.selection.selectedOnlineSongs(), playlist);
    m_services.selection.exitMultiSelectMode();
}

void PlaylistDetailViewModel::rename(const QString &name)
{
    // An explicit copy, for the same reason as in removeRow.
    if (m_playlist)
        m_services.playlists.renamePlaylist(Playlist(*m_playlist), name);
}

// The current id is passed even if no playlist has it. What happens then is up to the loader.
void PlaylistDetailViewModel::setCoverFromFile(const QUrl &file)
{
    m_coverLoader->load(file, m_playlistId);
}

void PlaylistDetailViewModel::removeCover()
{
    if (m_playlist)
        m_services.playlists.removeCoverImage(Playlist(*m_playlist));
}
