#pragma once

#include "viewmodels/common/OnlineSongRowsModel.h"
#include "viewmodels/common/SongRowsModel.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <QtQml/qqmlregistration.h>

class DefaultsStore;
class LyraboxViewModel;
class MultiSelectManager;
class OnlineMusicService;

// The search tab's state and rules. The query is searched in one of two scopes: 本地 (the
// library's songs, albums or artists, filtered at every keystroke with a case-insensitive
// substring match) or 在线 (one aggregate search of the catalogue, started on submit). The last 8
// distinct submitted queries are kept, newest first, under "search_history".
//
// Online searches may overlap; the service keeps the newest one's outcome, so what this model
// shows and its searching flag always follow the last query sent. The online multi-selection is
// the shared MultiSelectManager's; every change of scope ends it.
//
// The search view makes one for itself. Main thread only.
class SearchViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(Scope searchScope READ searchScope WRITE setSearchScope NOTIFY searchScopeChanged)
    Q_PROPERTY(Filter localFilter READ localFilter WRITE setLocalFilter NOTIFY localFilterChanged)
    Q_PROPERTY(QStringList scopeTitles READ scopeTitles CONSTANT)
    Q_PROPERTY(QStringList filterTitles READ filterTitles CONSTANT)
    Q_PROPERTY(QString scopeTitle READ scopeTitle NOTIFY searchScopeChanged)
    Q_PROPERTY(QString filterTitle READ filterTitle NOTIFY localFilterChanged)
    Q_PROPERTY(QStringList searchHistory READ searchHistory NOTIFY searchHistoryChanged)

    Q_PROPERTY(LocalState localState READ localState NOTIFY localResultsChanged)
    Q_PROPERTY(SongRowsModel *localSongs READ localSongs CONSTANT)
    Q_PROPERTY(QVariantList localAlbums READ localAlbums NOTIFY localResultsChanged)   // Album values
    Q_PROPERTY(QVariantList localArtists READ localArtists NOTIFY localResultsChanged) // Artist values
    Q_PROPERTY(QString localSectionTitle READ localSectionTitle NOTIFY localResultsChanged)
    Q_PROPERTY(QString noResultsText READ noResultsText NOTIFY searchTextChanged)

    Q_PROPERTY(OnlineState onlineState READ onlineState NOTIFY onlineStateChanged)
    Q_PROPERTY(OnlineSongRowsModel *onlineResults READ onlineResults CONSTANT)
    Q_PROPERTY(QString onlineCountText READ onlineCountText NOTIFY onlineStateChanged)
    // The service's error of the failed search; empty unless Failed.
    Q_PROPERTY(QString onlineErrorText READ onlineErrorText NOTIFY onlineStateChanged)
    Q_PROPERTY(bool isMultiSelectMode READ isMultiSelectMode NOTIFY isMultiSelectModeChanged)
    Q_PROPERTY(bool isAllOnlineSelected READ isAllOnlineSelected NOTIFY onlineSelectionChanged)
    Q_PROPERTY(bool hasOnlineSelection READ hasOnlineSelection NOTIFY onlineSelectionChanged)
    Q_PROPERTY(QString onlineSelectionCountText READ onlineSelectionCountText NOTIFY onlineSelectionChanged)

public:
    enum class Scope {
        Local,  // 本地
        Online, // 在线
    };
    Q_ENUM(Scope)
    enum class Filter {
        Songs,   // 歌曲
        Albums,  // 专辑
        Artists, // 艺术家
    };
    Q_ENUM(Filter)
    enum class LocalState {
        Placeholder, // no query yet
        NoLocalResults, // nothing of any kind matches
        LocalResults,
    };
    Q_ENUM(LocalState)
    enum class OnlineState {
        Searching, // a search is running (wins over everything)
        Charts,    // no query: the charts are shown
        NoOnlineResults,
        OnlineResults,
        NotSearched, // a query typed that was never sent: nothing to say yet
        Failed,      // the search of the query failed: the service's error, 重试 and the API settings
    };
    Q_ENUM(OnlineState)

    static inline const QString historyKey = QStringLiteral("search_history");
    static constexpr qsizetype historyLimit = 8;

    // For the search view: the shared view model, defaults and selection.
    explicit SearchViewModel(QObject *parent = nullptr);
    SearchViewModel(LyraboxViewModel &viewModel, DefaultsStore &defaults, MultiSelectManager &selection,
                    QObject *parent = nullptr);

    static QString scopeTitleOf(Scope scope);
    static std::optional<Scope> scopeFromTitle(const QString &title);
    static QString filterTitleOf(Filter filter);
    static std::optional<Filter> filterFromTitle(const QString &title);

    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    Scope searchScope() const { return m_scope; }
    // The scope-change rule: an online scope with a query and no results yet searches; every
    // change ends the multi-selection.
    void setSearchScope(Scope scope);
    Filter localFilter() const { return m_filter; }
    void setLocalFilter(Filter filter);
    QStringList scopeTitles() const;
    QStringList filterTitles() const;
    QString scopeTitle() const { return scopeTitleOf(m_scope); }
    QString filterTitle() const { return filterTitleOf(m_filter); }
    const QStringList &searchHistory() const { return m_history; }

    LocalState localState() const;
    SongRowsModel *localSongs() { return &m_localSongs; }
    QVariantList localAlbums() const { return m_localAlbums; }
    QVariantList localArtists() const { return m_localArtists; }
    QString localSectionTitle() const;
    QString noResultsText() const;

    OnlineState onlineState() const;
    OnlineSongRowsModel *onlineResults() { return &m_onlineResults; }
    QString onlineCountText() const;
    QString onlineErrorText() const;
    bool isMultiSelectMode() const;
    // Every result is selected (membership, not counts); false without results.
    bool isAllOnlineSelected() const;
    bool hasOnlineSelection() const;
    QString onlineSelectionCountText() const;

    Q_INVOKABLE void selectScopeTitle(const QString &title);
    Q_INVOKABLE void selectFilterTitle(const QString &title);
    // The search key: the query joins the history, then an online scope searches.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void addToHistory(const QString &query);
    Q_INVOKABLE void clearHistory();
    // Replaces the history by the stored list when it is a list of texts.
    Q_INVOKABLE void loadHistory();
    // Searches the catalogue for the query as typed (100 results); "重试" of a failed search.
    Q_INVOKABLE void performOnlineSearch();
    // "清空搜索" and "去在线搜索" of the local no-result state.
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void searchOnlineInstead();
    // A local song hit plays with the whole library as queue.
    Q_INVOKABLE void playLocalRow(int row);
    Q_INVOKABLE void enterMultiSelectMode();
    // A tap on a result: toggles it while selecting, otherwise plays it with the results as queue.
    Q_INVOKABLE void activateOnlineRow(int row);
    Q_INVOKABLE void toggleOnlineRow(int row);
    Q_INVOKABLE void toggleSelectAllOnline();
    // Adds the selected results, in list order, to the online playlist and ends the selection.
    Q_INVOKABLE void addOnlineSelectionToPlaylist(const QString &playlistId);

signals:
    void searchTextChanged();
    void searchScopeChanged();
    void localFilterChanged();
    void searchHistoryChanged();
    void localResultsChanged();
    void onlineStateChanged();
    void isMultiSelectModeChanged();
    void onlineSelectionChanged();

private:
    void setSearchHistory(const QStringList &history);
    void rebuildLocalResults();
    void rebuildOnlineResults();
    void followOnlineSelection();

    LyraboxViewModel &m_viewModel;
    DefaultsStore &m_defaults;
    MultiSelectManager &m_selection;
    OnlineMusicService *m_online;

    QString m_searchText;
    // The query of the last online search this model sent; none before its first.
    std::optional<QString> m_searchedQuery;
    Scope m_scope = Scope::Local;
    Filter m_filter = Filter::Songs;
    QStringList m_history;
    SongRowsModel m_localSongs;
    QVariantList m_localAlbums;
    QVariantList m_localArtists;
    OnlineSongRowsModel m_onlineResults;
};
