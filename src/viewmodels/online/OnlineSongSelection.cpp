/*
 * Ties one list's rows model to the shared multi-select manager. The rows model asks the manager
 * which songs are selected. Every change in the manager's mode or selection, and every change to
 * the rows, is re-announced as the single changed signal that all three properties notify on. The
 * operations forward to the manager. Adding to a playlist first orders the selection with
 * orderedSelection and then leaves the mode.
 */
#include "viewmodels/online/OnlineSongSelection.h"

#include "services/library/MultiSelectManager.h"
#include "services/library/PlaylistService.h"
#include "viewmodels/common/OnlineSongRowsModel.h"

#include <algorithm>

OnlineSongSelection::OnlineSongSelection(MultiSelectManager &selection, PlaylistService &playlists,
                                         OnlineSongRowsModel &rows, QObject *parent)
    : QObject(parent)
    , m_selection(selection)
    , m_playlists(playlists)
    , m_rows(rows)
{
    // The rows' selected role asks the manager directly. The lambda keeps a reference to the
    // manager, which must outlive this object.
    m_rows.setSelectionTest([&selection](const OnlineSong &song) { return selection.isOnlineSongSelected(song); },
                            OnlineSongRowsModel::SelectedRole);
    // A selection change refreshes the rows' selected role before changed is emitted, so the rows
    // repaint their selected state as well as the bar's properties.
    const auto selectionChanged = [this] {
        m_rows.selectionChanged();
        emit changed();
    };
    connect(&m_selection, &MultiSelectManager::isMultiSelectModeChanged, this, &OnlineSongSelection::changed);
    connect(&m_selection, &MultiSelectManager::selectedOnlineSongsChanged, this, selectionChanged);
    // Rows arriving, leaving or changing can alter isAllSelected without any change in the
    // selection.
    connect(&m_rows, &QAbstractItemModel::rowsInserted, this, &OnlineSongSelection::changed);
    connect(&m_rows, &QAbstractItemModel::rowsRemoved, this, &OnlineSongSelection::changed);
    connect(&m_rows, &QAbstractItemModel::dataChanged, this, &OnlineSongSelection::changed);
}

bool OnlineSongSelection::isMultiSelectMode() const
{
    return m_selection.isMultiSelectMode();
}

bool OnlineSongSelection::isAllSelected() const
{
    const QList<OnlineSong> &songs = m_rows.songs();
    // An empty list is never all selected, so toggleSelectAll on it never clears the shared
    // selection.
    return !songs.isEmpty() && std::all_of(songs.cbegin(), songs.cend(), [this](const OnlineSong &song) {
        return m_selection.isOnlineSongSelected(song);
    });
}

int OnlineSongSelection::selectedCount() const
{
    return int(m_selection.selectedOnlineCount());
}

QList<OnlineSong> OnlineSongSelection::orderedSelection(const QList<OnlineSong> &list, const QSet<OnlineSong> &selected)
{
    QList<OnlineSong> ordered;
    // taken keeps a song listed twice from being added twice: for the list [a, b, a] with a and b
    // selected, the result starts a, b.
    QSet<OnlineSong> taken;
    for (const OnlineSong &song : list) {
        if (selected.contains(song) && !taken.contains(song)) {
            ordered.append(song);
            taken.insert(song);
        }
    }
    QList<OnlineSong> others;
    for (const OnlineSong &song : selected)
        if (!taken.contains(song))
            others.append(song);
    // Songs selected elsewhere come from a QSet, whose iteration order is not fixed, so they are
    // sorted by platform and then id to give a repeatable order.
    std::sort(others.begin(), others.end(), [](const OnlineSong &a, const OnlineSong &b) {
        return a.platform() == b.platform() ? a.id() < b.id() : a.platform() < b.platform();
    });
    return ordered + others;
}

void OnlineSongSelection::toggleMultiSelectMode()
{
    if (m_selection.isMultiSelectMode())
        m_selection.exitMultiSelectMode();
    else
        m_selection.enterMultiSelectMode();
}

void OnlineSongSelection::toggleSelectAll()
{
    if (isAllSelected())
        m_selection.clearSelection();
    else
        m_selection.selectAllOnlineSongs(m_rows.songs());
}

void OnlineSongSelection::toggle(int row)
{
    if (const std::optional<OnlineSong> song = m_rows.songAt(row))
        m_selection.toggleOnlineSong(*song);
}

void OnlineSongSelection::addSelectionToPlaylist(const QString &playlistId)
{
    const QList<Playlist> &playlists = m_playlists.playlists();
    const auto playlist = std::find_if(playlists.cbegin(), playlists.cend(),
                                       [&playlistId](const Playlist &candidate) { return candidate.id() == playlistId; });
    if (playlist == playlists.cend())
        return; // deleted while the picker was open: nothing to add to, the selection stays
    const Playlist chosen = *playlist; // the store's list changes under the add
    m_playlists.addOnlineSongs(orderedSelection(m_rows.songs(), m_selection.selectedOnlineSongs()), chosen);
    m_selection.exitMultiSelectMode();
}
