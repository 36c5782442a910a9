/*
 * Drives the standalone search screen over the online service's shared search state. On every
 * change of the service's results, searching flag or error, including a search started on another
 * screen, the results are copied into the rows model and reduced to one Content value. The keyword
 * and platform live here. performSearch records them as the last search before asking the service,
 * which is what retry restores. Row actions look songs up by row in the results model and hand
 * them to the playlist service, the selection helper or the services' online player.
 */
#include "viewmodels/unplaced/OnlineSearchViewModel.h"

#include "services/library/MultiSelectManager.h"
#include "services/library/PlaylistService.h"
#include "services/online/OnlineMusicService.h"
#include "viewmodels/common/OnlineSongRowsModel.h"
#include "viewmodels/online/OnlineCatalogueLook.h"
#include "viewmodels/online/OnlineSongSelection.h"

OnlineSearchViewModel::OnlineSearchViewModel(QObject *parent)
    : OnlineSearchViewModel(OnlineListServices::shared(), parent)
{
}

OnlineSearchViewModel::OnlineSearchViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_results(new OnlineSongRowsModel(this))
    , m_selection(new OnlineSongSelection(m_services.selection, m_services.playlists, *m_results, this))
{
    OnlineMusicService &online = m_services.online;
    connect(&online, &OnlineMusicService::searchResultsChanged, this, &OnlineSearchViewModel::refresh);
    connect(&online, &OnlineMusicService::isSearchingChanged, this, &OnlineSearchViewModel::refresh);
    connect(&online, &OnlineMusicService::searchErrorChanged, this, &OnlineSearchViewModel::refresh);
    // The first refresh shows any results or error the service already holds from an earlier
    // search.
    refresh();
}

void OnlineSearchViewModel::setSearchText(const QString &text)
{
    m_searchText = text;
    emit searchTextChanged();
    // Typing never searches, but refresh runs so that emptying the field turns NoResult into
    // Prompt.
    refresh();
}

QStringList OnlineSearchViewModel::platformNames() const
{
    return OnlineCatalogueLook::platformNames();
}

int OnlineSearchViewModel::selectedPlatformIndex() const
{
    // Gives -1 if the platform is not among allCases.
    return int(MusicPlatform::allCases().indexOf(m_selectedPlatform));
}

QString OnlineSearchViewModel::errorText() const
{
    return m_services.online.searchError().value_or(QString());
}

QString OnlineSearchViewModel::resultCountText() const
{
    return QStringLiteral("%1 首歌曲").arg(m_results->count());
}

void OnlineSearchViewModel::submit()
{
    performSearch();
}

void OnlineSearchViewModel::selectPlatform(int index)
{
    const QList<MusicPlatform> platforms = MusicPlatform::allCases();
    // Tapping the chip already selected changes nothing and starts no search.
    if (index < 0 || index >= platforms.size() || platforms.at(index) == m_selectedPlatform)
        return;
    setSelectedPlatform(platforms.at(index));
    if (!m_searchText.isEmpty())
        performSearch();
}

void OnlineSearchViewModel::retry()
{
    // The field and chip are restored before the search, so performSearch records the same keyword
    // and platform as the last search again.
    setSearchText(m_lastSearchKeyword);
    setSelectedPlatform(m_lastSearchPlatform);
    performSearch();
}

void OnlineSearchViewModel::tryNextPlatform()
{
    // The search runs even when the keyword is empty.
    setSelectedPlatform(m_selectedPlatform.nextPlatform());
    performSearch();
}

void OnlineSearchViewModel::clearError()
{
    setSearchText(QString());
    m_services.online.clearSearchError();
}

void OnlineSearchViewModel::activate(int row)
{
    if (m_services.selection.isMultiSelectMode())
        m_selection->toggle(row);
    else
        play(row);
}

void OnlineSearchViewModel::play(int row)
{
    // A row outside the results gives no song and nothing plays; otherwise the whole result list
    // becomes the queue, starting at that song.
    if (const std::optional<OnlineSong> song = m_results->songAt(row))
        m_services.playOnlineSongs(m_results->songs(), *song);
}

bool OnlineSearchViewModel::isFavorite(int row) const
{
    const std::optional<OnlineSong> song = m_results->songAt(row);
    return song && m_services.playlists.isFavorite(*song);
}

void OnlineSearchViewModel::toggleFavorite(int row)
{
    if (const std::optional<OnlineSong> song = m_results->songAt(row))
        m_services.playlists.toggleFavorite(*song);
}

void OnlineSearchViewModel::setSelectedPlatform(MusicPlatform platform)
{
    m_selectedPlatform = platform;
    emit selectedPlatformChanged();
}

void OnlineSearchViewModel::performSearch()
{
    m_lastSearchKeyword = m_searchText;
    m_lastSearchPlatform = m_selectedPlatform;
    m_services.online.search(m_searchText, m_selectedPlatform);
}

void OnlineSearchViewModel::refresh()
{
    const OnlineMusicService &online = m_services.online;
    // The rows follow the service on every refresh, whichever Content is then chosen.
    m_results->setSongs(online.searchResults());
    // Precedence: a running search shows Loading even over an error. An error beats an empty list.
    // With no rows, the typed keyword decides between NoResult and Prompt.
    if (online.isSearching())
        m_content = Content::Loading;
    else if (online.searchError())
        m_content = Content::Error;
    else if (m_results->count() == 0)
        m_content = m_searchText.isEmpty() ? Content::Prompt : Content::NoResult;
    else
        m_content = Content::Results;
    // Emitted on every refresh, since errorText and resultCountText also hang on contentChanged.
    emit contentChanged();
}
