/*
 * Drives the search tab by keeping the typed query and rebuilding local song, album and artist
 * hits from the shared catalogue whenever the text or the catalogue changes. Online results are
 * read from the online service through an OnlineSongRowsModel, and a search is only sent by
 * submit, retry, search-instead, or a switch to the online scope while no results are shown.
 * m_searchedQuery remembers the query last sent, so onlineState can tell an empty or failed search
 * of this query from a query never sent. The multi-selection is the shared MultiSelectManager's;
 * its notices and new results both make the row model re-read the selection.
 */
#include "viewmodels/search/SearchViewModel.h"

#include "platform/DefaultsStore.h"
#include "services/library/MultiSelectManager.h"
#include "services/library/PlaylistService.h"
#include "services/online/OnlineMusicService.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <algorithm>

namespace {

// The lower-cased field contains the lower-cased query; an empty field never matches.
bool matches(const QString &field, const QString &loweredQuery)
{
    // The caller lowers the query once per rebuild, and the field is lowered here on every call;
    // for example, field "Jay Chou" with query "chou" matches.
    return !field.isEmpty() && field.toLower().contains(loweredQuery);
}

} // namespace

SearchViewModel::SearchViewModel(QObject *parent)
    : SearchViewModel(LyraboxViewModel::shared(), DefaultsStore::shared(), MultiSelectManager::shared(), parent)
{
}

SearchViewModel::SearchViewModel(LyraboxViewModel &viewModel, DefaultsStore &defaults, MultiSelectManager &selection,
                                 QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_defaults(defaults)
    , m_selection(selection)
    , m_online(viewModel.onlineMusicService())
{
    // Any of the three catalogue notices reruns the whole local search, so hits follow library
    // reloads without the text changing.
    for (auto notice : {&LibraryCatalog::songsChanged, &LibraryCatalog::albumsChanged, &LibraryCatalog::artistsChanged})
        connect(&m_viewModel.catalog(), notice, this, &SearchViewModel::rebuildLocalResults);
    connect(&m_selection, &MultiSelectManager::isMultiSelectModeChanged, this,
            &SearchViewModel::isMultiSelectModeChanged);
    connect(&m_selection, &MultiSelectManager::selectedOnlineSongsChanged, this,
            &SearchViewModel::followOnlineSelection);
    if (m_online) {
        connect(m_online, &OnlineMusicService::searchResultsChanged, this, &SearchViewModel::rebuildOnlineResults);
        connect(m_online, &OnlineMusicService::isSearchingChanged, this, &SearchViewModel::onlineStateChanged);
        connect(m_online, &OnlineMusicService::searchErrorChanged, this, &SearchViewModel::onlineStateChanged);
    }
    // The row model asks the shared selection song by song, so it keeps no copy of the set;
    // followOnlineSelection tells it to re-read.
    m_onlineResults.setSelectionTest([this](const OnlineSong &song) { return m_selection.isOnlineSongSelected(song); },
                                     OnlineSongRowsModel::SelectedRole);
    // Results the service already holds are shown at once; local results need no build because the
    // text starts empty.
    loadHistory();
    rebuildOnlineResults();
}

QString SearchViewModel::scopeTitleOf(Scope scope)
{
    // Any value other than Local gives 在线.
    return scope == Scope::Local ? QStringLiteral("本地") : QStringLiteral("在线");
}

std::optional<SearchViewModel::Scope> SearchViewModel::scopeFromTitle(const QString &title)
{
    for (Scope scope : {Scope::Local, Scope::Online}) {
        if (scopeTitleOf(scope) == title)
            return scope;
    }
    return std::nullopt;
}

QString SearchViewModel::filterTitleOf(Filter filter)
{
    switch (filter) {
    case Filter::Songs:
        return QStringLiteral("歌曲");
    case Filter::Albums:
        return QStringLiteral("专辑");
    case Filter::Artists:
        return QStringLiteral("艺术家");
    }
    // Reached only for a value outside the three cases.
    return {};
}

std::optional<SearchViewModel::Filter> SearchViewModel::filterFromTitle(const QString &title)
{
    for (Filter filter : {Filter::Songs, Filter::Albums, Filter::Artists}) {
        if (filterTitleOf(filter) == title)
            return filter;
    }
    return std::nullopt;
}

void SearchViewModel::setSearchText(const QString &text)
{
    // There is no equality check: every assignment notifies and rebuilds. The online state is
    // re-announced because it depends on the text (Charts when empty, NotSearched versus
    // NoOnlineResults by comparison with m_searchedQuery), though typing never searches online.
    m_searchText = text;
    emit searchTextChanged();
    rebuildLocalResults();
    emit onlineStateChanged();
}

void SearchViewModel::setSearchScope(Scope scope)
{
    // The notice goes out even when nothing changed, but the search and the end of the selection
    // happen only on a real change.
    const bool changed = scope != m_scope;
    m_scope = scope;
    emit searchScopeChanged();
    if (!changed)
        return;
    // Rows left from an earlier query count as results, so they stop a new search here. Example:
    // with "abc" typed and 0 rows, switching to online searches once.
    if (m_scope == Scope::Online && !m_searchText.isEmpty() && m_onlineResults.count() == 0)
        performOnlineSearch();
    m_selection.exitMultiSelectMode();
}

void SearchViewModel::setLocalFilter(Filter filter)
{
    m_filter = filter;
    emit localFilterChanged();
    // The filter only picks which list the section title counts; all three lists stay built, so a
    // notice is enough.
    emit localResultsChanged();
}

QStringList SearchViewModel::scopeTitles() const
{
    return {scopeTitleOf(Scope::Local), scopeTitleOf(Scope::Online)};
}

QStringList SearchViewModel::filterTitles() const
{
    return {filterTitleOf(Filter::Songs), filterTitleOf(Filter::Albums), filterTitleOf(Filter::Artists)};
}

SearchViewModel::LocalState SearchViewModel::localState() const
{
    if (m_searchText.isEmpty())
        return LocalState::Placeholder;
    // All three kinds are searched whatever the filter, so a query matching only albums is
    // LocalResults even under the Songs filter.
    if (m_localSongs.count() == 0 && m_localAlbums.isEmpty() && m_localArtists.isEmpty())
        return LocalState::NoLocalResults;
    return LocalState::LocalResults;
}

QString SearchViewModel::localSectionTitle() const
{
    // Example: the Albums filter with 3 album hits gives "专辑 (3)".
    const qsizetype count = m_filter == Filter::Songs ? m_localSongs.count()
        : m_filter == Filter::Albums                  ? m_localAlbums.size()
                                                      : m_localArtists.size();
    return filterTitleOf(m_filter) + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

QString SearchViewModel::noResultsText() const
{
    return QStringLiteral("没有找到 \"") + m_searchText + QLatin1Char('"');
}

SearchViewModel::OnlineState SearchViewModel::onlineState() const
{
    // The order of the checks sets the precedence: searching, then an empty query, then a failure
    // of the query last sent, then rows, then whether this query was sent.
    if (m_online && m_online->isSearching())
        return OnlineState::Searching;
    if (m_searchText.isEmpty())
        return OnlineState::Charts;
    // An empty optional equals no text, so before the first search this is false. Example: with
    // "abc" sent and "abcd" typed, the rows from "abc" still show OnlineResults, and with no rows
    // the state is NotSearched.
    const bool searchedThisQuery = m_searchedQuery == m_searchText;
    // A failed search leaves the results of an earlier one in the service: they are not this
    // query's.
    if (searchedThisQuery && m_online && m_online->searchError())
        return OnlineState::Failed;
    if (m_onlineResults.count() > 0)
        return OnlineState::OnlineResults;
    return searchedThisQuery ? OnlineState::NoOnlineResults : OnlineState::NotSearched;
}

QString SearchViewModel::onlineErrorText() const
{
    // m_online is dereferenced only under Failed, which needs a non-null service.
    return onlineState() == OnlineState::Failed ? m_online->searchError().value_or(QString()) : QString();
}

QString SearchViewModel::onlineCountText() const
{
    return QStringLiteral("在线结果 (") + QString::number(m_onlineResults.count()) + QLatin1Char(')');
}

bool SearchViewModel::isMultiSelectMode() const
{
    return m_selection.isMultiSelectMode();
}

bool SearchViewModel::isAllOnlineSelected() const
{
    const QList<OnlineSong> &shown = m_onlineResults.songs();
    // An empty list gives false; extra selected songs outside the shown rows do not matter.
    return !shown.isEmpty() && std::all_of(shown.cbegin(), shown.cend(), [this](const OnlineSong &song) {
        return m_selection.isOnlineSongSelected(song);
    });
}

bool SearchViewModel::hasOnlineSelection() const
{
    return m_selection.selectedOnlineCount() > 0;
}

QString SearchViewModel::onlineSelectionCountText() const
{
    return QStringLiteral("已选 ") + QString::number(m_selection.selectedOnlineCount()) + QStringLiteral(" 首");
}

void SearchViewModel::selectScopeTitle(const QString &title)
{
    if (const auto scope = scopeFromTitle(title))
        setSearchScope(*scope);
}

void SearchViewModel::selectFilterTitle(const QString &title)
{
    if (const auto filter = filterFromTitle(title))
        setLocalFilter(*filter);
}

void SearchViewModel::submit()
{
    // The query joins the history in either scope.
    addToHistory(m_searchText);
    if (m_scope == Scope::Online)
        performOnlineSearch();
}

void SearchViewModel::addToHistory(const QString &query)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return;
    // Example: history [b, a, c] and " a " give [a, b, c]; a ninth distinct query drops the
    // oldest. Both the member and the store are updated.
    QStringList history = m_history;
    history.removeAll(trimmed);
    history.prepend(trimmed);
    if (history.size() > historyLimit)
        history.resize(historyLimit);
    setSearchHistory(history);
    m_defaults.setValue(historyKey, history);
}

void SearchViewModel::clearHistory()
{
    setSearchHistory({});
    // The key is removed instead of storing an empty list.
    m_defaults.remove(historyKey);
}

void SearchViewModel::loadHistory()
{
    // A missing value, or one that is not a list of texts, leaves the current history as it is.
    if (const auto stored = m_defaults.stringListValue(historyKey))
        setSearchHistory(*stored);
}

void SearchViewModel::performOnlineSearch()
{
    if (!m_online)
        return;
    // The query is recorded before the call, so while the search runs and after it ends the state
    // compares against this query. Without a service nothing is recorded.
    m_searchedQuery = m_searchText;
    m_online->aggregateSearch(m_searchText, 100);
    emit onlineStateChanged();
}

void SearchViewModel::clearSearch()
{
    setSearchText(QString());
}

void SearchViewModel::searchOnlineInstead()
{
    // Searches whatever rows exist, after the scope change has ended any selection.
    setSearchScope(Scope::Online);
    performOnlineSearch();
}

void SearchViewModel::playLocalRow(int row)
{
    // Out-of-range rows are ignored; the songAt pointer is dereferenced only after the bounds
    // check.
    if (row >= 0 && row < m_localSongs.count())
        m_viewModel.playSong(*m_localSongs.songAt(row));
}

void SearchViewModel::enterMultiSelectMode()
{
    m_selection.enterMultiSelectMode();
}

void SearchViewModel::activateOnlineRow(int row)
{
    if (row < 0 || row >= m_onlineResults.count())
        return;
    // In multi-select mode a tap toggles the row instead of playing it.
    if (m_selection.isMultiSelectMode())
        toggleOnlineRow(row);
    else
        m_viewModel.playOnlineSong(m_onlineResults.songs().at(row));
}

void SearchViewModel::toggleOnlineRow(int row)
{
    if (row >= 0 && row < m_onlineResults.count())
        m_selection.toggleOnlineSong(m_onlineResults.songs().at(row));
}

void SearchViewModel::toggleSelectAllOnline()
{
    // When every shown row is selected, select-all becomes clearing the shared selection.
    if (isAllOnlineSelected()) {
        m_selection.clearSelection();
        return;
    }
    m_selection.selectAllOnlineSongs(m_onlineResults.songs());
}

void SearchViewModel::addOnlineSelectionToPlaylist(const QString &playlistId)
{
    PlaylistService &playlists = m_viewModel.playlistService();
    // The playlist is looked up by id in the service's current list. With an unknown id nothing is
    // added, but the selection mode still ends.
    const auto playlist = std::find_if(playlists.playlists().cbegin(), playlists.playlists().cend(),
                                       [&playlistId](const Playlist &candidate) { return candidate.id() == playlistId; });
    if (playlist != playlists.playlists().cend()) {
        // The order of the results, not the set's.
        QList<OnlineSong> chosen;
        for (const OnlineSong &song : m_onlineResults.songs()) {
            if (m_selection.isOnlineSongSelected(song))
                chosen.append(song);
        }
        playlists.addOnlineSongs(chosen, *playlist);
    }
    m_selection.exitMultiSelectMode();
}

void SearchViewModel::setSearchHistory(const QStringList &history)
{
    m_history = history;
    emit searchHistoryChanged();
}

void SearchViewModel::rebuildLocalResults()
{
    // An empty query gives empty lists instead of searching for "", which agrees with the
    // Placeholder state.
    m_localSongs.setSongs(m_searchText.isEmpty() ? QList<Song>{} : m_viewModel.catalog().searchLocal(m_searchText));
    const QString query = m_searchText.toLower();
    m_localAlbums.clear();
    m_localArtists.clear();
    if (!m_searchText.isEmpty()) {
        for (const Album &album : m_viewModel.catalog().allAlbums()) {
            // Albums match by name or by artist; artists match by name only.
            if (matches(album.name(), query) || matches(album.artist(), query))
                m_localAlbums.append(QVariant::fromValue(album));
        }
        for (const Artist &artist : m_viewModel.catalog().allArtists()) {
            if (matches(artist.name(), query))
                m_localArtists.append(QVariant::fromValue(artist));
        }
    }
    // One notice covers all three lists, the state and the section title.
    emit localResultsChanged();
}

void SearchViewModel::rebuildOnlineResults()
{
    // Without a service the rows are emptied.
    m_onlineResults.setSongs(m_online ? m_online->searchResults() : QList<OnlineSong>());
    // New rows may hold songs that are already selected, so the selected role and the select-all
    // flags are computed again.
    followOnlineSelection();
    emit onlineStateChanged();
}

void SearchViewModel::followOnlineSelection()
{
    m_onlineResults.selectionChanged();
    emit onlineSelectionChanged();
}
