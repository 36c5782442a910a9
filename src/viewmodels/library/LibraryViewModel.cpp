/*
 * Drives the library tab from the catalog: each of its three change notices rebuilds only its own
 * list for the current source, the shared multi-select manager decides which rows are selected,
 * and the media library and import store feed the loading and folder notices. Songs go into a
 * SongRowsModel, while album and artist lists are swapped only when an entry's id, name or song
 * count differs. A locate taken from the navigation switches source and category, then, after a
 * delay, asks the view to scroll to the song's row. The constructor builds every list and takes
 * any locate already waiting.
 */
#include "viewmodels/library/LibraryViewModel.h"

#include "services/import/LocalMusicImportService.h"
#include "services/library/MediaLibraryService.h"
#include "services/library/MultiSelectManager.h"
#include "services/library/PlaylistService.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/library/LibraryNavigation.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QFutureWatcher>
#include <QHashSeed>
#include <QTimer>

#include <algorithm>

namespace {

// Album and artist values for the view, announced only when an entry was added, removed or
// renamed, so a source change that leaves the grid as it was does not rebuild it.
template <typename Item>
bool replaceEntries(QVariantList &shown, const QList<Item> &items)
{
    // Entries are compared position by position, so the same entries in a new order count as a
    // change, while a field not compared here does not. For example, shown [A with 3 songs]
    // against items [A with 4 songs] differs by song count, so the list is rebuilt.
    const bool same = shown.size() == items.size()
        && std::equal(items.cbegin(), items.cend(), shown.cbegin(), [](const Item &item, const QVariant &value) {
               const Item old = value.value<Item>();
               return old.id() == item.id() && old.name() == item.name() && old.songCount() == item.songCount();
           });
    if (same)
        return false;
    shown.clear();
    shown.reserve(items.size());
    for (const Item &item : items)
        shown.append(QVariant::fromValue(item));
    return true;
}

} // namespace

// Uses the shared instances, so every library page built this way sees the same selection and the
// same pending locate.
LibraryViewModel::LibraryViewModel(QObject *parent)
    : LibraryViewModel(LyraboxViewModel::shared(), MultiSelectManager::shared(), LibraryNavigation::shared(),
                       std::chrono::milliseconds(150), parent)
{
}

LibraryViewModel::LibraryViewModel(LyraboxViewModel &viewModel, MultiSelectManager &selection,
                                   LibraryNavigation &navigation, std::chrono::milliseconds locateDelay,
                                   QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_selection(selection)
    , m_navigation(navigation)
    , m_locateDelay(locateDelay)
{
    const LibraryCatalog &catalog = m_viewModel.catalog();
    connect(&catalog, &LibraryCatalog::songsChanged, this, &LibraryViewModel::rebuildSongs);
    connect(&catalog, &LibraryCatalog::albumsChanged, this, &LibraryViewModel::rebuildAlbums);
    connect(&catalog, &LibraryCatalog::artistsChanged, this, &LibraryViewModel::rebuildArtists);
    connect(&m_selection, &MultiSelectManager::isMultiSelectModeChanged, this,
            &LibraryViewModel::isMultiSelectModeChanged);
    // Any change of the selected ids refreshes the rows' selected role and the tab's selection
    // texts.
    connect(&m_selection, &MultiSelectManager::selectedLocalSongIdsChanged, this, &LibraryViewModel::followSelection);
    connect(&navigation, &LibraryNavigation::locateRequested, this, &LibraryViewModel::takeLocate);
    connect(&m_viewModel.mediaLibrary(), &MediaLibraryService::scanProgressChanged, this,
            &LibraryViewModel::loadingChanged);
    connect(&m_viewModel.mediaLibrary(), &MediaLibraryService::folderOutOfReachChanged, this,
            &LibraryViewModel::musicFolderNoticeChanged);
    // The folder notice depends on the source, so switching source re-evaluates it.
    connect(this, &LibraryViewModel::sourceChanged, this, &LibraryViewModel::musicFolderNoticeChanged);
    // A load's end or the index may bring songs whose change notice is queued already: look after
    // it, so the empty lists of a load are never taken for an empty library.
    connect(&m_viewModel.mediaLibrary(), &MediaLibraryService::isLoadingChanged, this,
            &LibraryViewModel::updateLoading, Qt::QueuedConnection);
    connect(&m_viewModel.importService(), &LocalMusicImportService::indexLoaded, this,
            &LibraryViewModel::updateLoading, Qt::QueuedConnection);
    // Each row asks the shared selection about its own id, so nothing is copied here;
    // followSelection tells the model when to re-read it.
    m_songs.setSelectionTest([this](const SongRow &row) { return m_selection.isLocalSongSelected(row.id); },
                             SongRowsModel::SelectedRole);
    // Lists first, then the selection texts, then the locate, whose row lookup works on the built
    // song list.
    rebuild();
    followSelection();
    takeLocate();
}

QString LibraryViewModel::sourceTitleOf(Source source)
{
    // Any value other than Local maps to 网盘.
    return source == Source::Local ? QStringLiteral("本地") : QStringLiteral("网盘");
}

std::optional<LibraryViewModel::Source> LibraryViewModel::sourceFromTitle(const QString &title)
{
    // Only an exact title matches; an unknown title gives nullopt, and the picker's select call
    // then changes nothing.
    for (Source source : {Source::Local, Source::WebDAV}) {
        if (sourceTitleOf(source) == title)
            return source;
    }
    return std::nullopt;
}

QString LibraryViewModel::categoryTitleOf(Category category)
{
    switch (category) {
    case Category::Songs:
        return QStringLiteral("歌曲");
    case Category::Albums:
        return QStringLiteral("专辑");
    case Category::Artists:
        return QStringLiteral("艺术家");
    }
    // Only reached for a value outside the enum, giving an empty title.
    return {};
}

std::optional<LibraryViewModel::Category> LibraryViewModel::categoryFromTitle(const QString &title)
{
    for (Category category : {Category::Songs, Category::Albums, Category::Artists}) {
        if (categoryTitleOf(category) == title)
            return category;
    }
    return std::nullopt;
}

void LibraryViewModel::setSource(Source source)
{
    // There is no equality check: setting the same source still emits and rebuilds all three
    // lists.
    m_source = source;
    emit sourceChanged();
    rebuild();
}

void LibraryViewModel::setCategory(Category category)
{
    // Only the property changes; the lists are per source, not per category, so nothing is
    // rebuilt.
    m_category = category;
    emit categoryChanged();
}

QStringList LibraryViewModel::sourceTitles() const
{
    return {sourceTitleOf(Source::Local), sourceTitleOf(Source::WebDAV)};
}

QStringList LibraryViewModel::categoryTitles() const
{
    return {categoryTitleOf(Category::Songs), categoryTitleOf(Category::Albums), categoryTitleOf(Category::Artists)};
}

int LibraryViewModel::stickerIndex() const
{
    // Non-negative whatever the hash's sign; the kit takes it modulo its cartoon count.
    return int(quint64(qHash(categoryTitle(), QHashSeed::globalSeed())) % 1000);
}

QString LibraryViewModel::songCountText() const
{
    return QString::number(m_songs.count()) + QStringLiteral(" 首歌曲");
}

bool LibraryViewModel::isMultiSelectMode() const
{
    return m_selection.isMultiSelectMode();
}

bool LibraryViewModel::isAllSelected() const
{
    const QList<SongRow> &shown = m_songs.entries();
    const QSet<QString> &selected = m_selection.selectedLocalSongIds();
    // An empty list gives false, so toggleSelectAll on an empty list selects an empty id list
    // rather than clearing.
    return !shown.isEmpty()
        && std::all_of(shown.cbegin(), shown.cend(), [&selected](const SongRow &row) { return selected.contains(row.id); });
}

bool LibraryViewModel::hasSelection() const
{
    return m_selection.selectedLocalCount() > 0;
}

QString LibraryViewModel::selectionCountText() const
{
    return QStringLiteral("已选 ") + QString::number(m_selection.selectedLocalCount()) + QStringLiteral(" 首");
}

void LibraryViewModel::selectSourceTitle(const QString &title)
{
    if (const auto source = sourceFromTitle(title))
        setSource(*source);
}

void LibraryViewModel::selectCategoryTitle(const QString &title)
{
    if (const auto category = categoryFromTitle(title))
        setCategory(*category);
}

void LibraryViewModel::refresh()
{
    // The flag is cleared only when the watcher finishes, so at most one refresh runs at a time.
    if (m_isRefreshing)
        return;
    setIsRefreshing(true);
    // The watcher is parented to this object and deletes itself in the same slot that clears the
    // flag.
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        setIsRefreshing(false);
    });
    watcher->setFuture(m_viewModel.refreshAllData());
}

void LibraryViewModel::toggleMultiSelectMode()
{
    if (m_selection.isMultiSelectMode())
        m_selection.exitMultiSelectMode();
    else
        m_selection.enterMultiSelectMode();
}

void LibraryViewModel::activateRow(int row)
{
    if (row < 0 || row >= m_songs.count())
        return;
    if (m_selection.isMultiSelectMode())
        toggleRow(row);
    else if (const std::optional<Song> song = m_songs.songAt(row))
        m_viewModel.audioPlayer().playSong(*song, m_songs.songs());
}

void LibraryViewModel::toggleRow(int row)
{
    if (row >= 0 && row < m_songs.count())
        m_selection.toggleLocalSong(m_songs.idAt(row));
}

void LibraryViewModel::toggleSelectAll()
{
    if (isAllSelected()) {
        m_selection.clearSelection();
        return;
    }
    QStringList ids;
    ids.reserve(m_songs.count());
    for (const SongRow &row : m_songs.entries())
        ids.append(row.id);
    m_selection.selectAllLocalSongs(ids);
}

void LibraryViewModel::addSelectionToPlaylist(const QString &playlistId)
{
    PlaylistService &playlists = m_viewModel.playlistService();
    // The playlist is found by id in the service's current list; an unknown id adds nothing, yet
    // selection mode still ends below.
    const auto playlist = std::find_if(playlists.playlists().cbegin(), playlists.playlists().cend(),
                                       [&playlistId](const Playlist &candidate) { return candidate.id() == playlistId; });
    if (playlist != playlists.playlists().cend()) {
        QList<Song> chosen;
        const QSet<QString> &selected = m_selection.selectedLocalSongIds();
        // Walking the shown songs keeps list order and leaves out selected ids that the current
        // source does not list.
        for (const Song &song : m_songs.songs()) {
            if (selected.contains(song.id()))
                chosen.append(song);
        }
        playlists.addSongs(chosen, *playlist);
    }
    m_selection.exitMultiSelectMode();
}

void LibraryViewModel::locate(const QString &songId, bool isWebDAV)
{
    // setSource rebuilds the lists at once, so the song is listed before the timer fires;
    // setCategory switches the view to the songs.
    setSource(isWebDAV ? Source::WebDAV : Source::Local);
    setCategory(Category::Songs);
    // After m_locateDelay (150 ms by default) the row is looked up by id; a song no longer listed
    // gives a negative row and no request. The timer is tied to this object, so it does not fire
    // after the object is destroyed.
    QTimer::singleShot(m_locateDelay, this, [this, songId] {
        const int row = m_songs.rowOfSong(songId);
        if (row >= 0)
            emit scrollToRowRequested(row);
    });
}

void LibraryViewModel::takeLocate()
{
    // Taking clears the pending locate, so the constructor's call and the signal's call act on
    // each notice once at most.
    if (const std::optional<LibraryNavigation::Locate> pending = m_navigation.takePendingLocate())
        locate(pending->songId, pending->isWebDAV);
}

void LibraryViewModel::setIsRefreshing(bool value)
{
    // Emits even when the value does not change.
    m_isRefreshing = value;
    emit isRefreshingChanged();
}

void LibraryViewModel::rebuild()
{
    rebuildSongs();
    rebuildAlbums();
    rebuildArtists();
}

void LibraryViewModel::rebuildSongs()
{
    const LibraryCatalog &catalog = m_viewModel.catalog();
    const int before = m_songs.count();
    m_songs.setSongs(m_source == Source::Local ? catalog.localSongs() : catalog.webDAVSongs());
    // The count signal fires only when the count differs, but selectionChanged always does, since
    // a list of the same size can hold other songs and isAllSelected depends on which ones are
    // listed.
    if (before != m_songs.count())
        emit songCountChanged();
    emit selectionChanged();
    // Loading is re-read after the list is set, so a finished load is seen together with its
    // songs.
    updateLoading();
}

void LibraryViewModel::updateLoading()
{
    // WebDAV is never shown as loading; the local source is loading while the music folder is read
    // or while the import store's index has not loaded.
    m_isLoading = m_source == Source::Local
        && (m_viewModel.mediaLibrary().isLoading() || !m_viewModel.importService().isIndexLoaded());
    emit loadingChanged();
}

QString LibraryViewModel::loadingText() const
{
    const MediaLibraryService &library = m_viewModel.mediaLibrary();
    // The counts appear only once the scan has found a file; before that, and while only the index
    // loads, the general text shows.
    if (library.isLoading() && library.foundFileCount() > 0)
        return QStringLiteral("正在读取音乐文件夹… %1 / %2").arg(library.readFileCount()).arg(library.foundFileCount());
    return QStringLiteral("正在载入资料库…");
}

QString LibraryViewModel::musicFolderNotice() const
{
    // Only the local source gets the notice; WebDAV shows none even while the folder is out of
    // reach.
    return m_source == Source::Local && m_viewModel.mediaLibrary().isFolderOutOfReach()
        ? QStringLiteral("无法访问音乐文件夹")
        : QString();
}

void LibraryViewModel::rebuildAlbums()
{
    const LibraryCatalog &catalog = m_viewModel.catalog();
    // Local albums come from the catalog's full album list, WebDAV albums from its own;
    // replaceEntries decides whether the view hears of the change.
    if (replaceEntries(m_albums, m_source == Source::Local ? catalog.allAlbums() : catalog.webDAVAlbums()))
        emit albumsChanged();
}

void LibraryViewModel::rebuildArtists()
{
    const LibraryCatalog &catalog = m_viewModel.catalog();
    if (replaceEntries(m_artists, m_source == Source::Local ? catalog.allArtists() : catalog.webDAVArtists()))
        emit artistsChanged();
}

void LibraryViewModel::followSelection()
{
    // Refreshes the rows' selected role, then the tab's selection properties.
    m_songs.selectionChanged();
    emit selectionChanged();
}
