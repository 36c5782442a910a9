#pragma once

#include "models/LyricLine.h"
#include "models/MusicPlatform.h"
#include "models/OnlineSong.h"
#include "models/TopList.h"
#include "services/online/OnlineApiFetch.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

class APIConfigService;
class QNetworkAccessManager;
struct OnlineMusicItem;

// The application's one client of the online catalogue's JSON API: searches of one platform or of
// all, the charts of each platform (kept per platform until the API address changes), the songs of
// one chart, and an online song's lyrics and play address. Every request is a plain GET of an
// address the API address setting builds at that moment, read whole within the time-outs and the
// size limit of OnlineApiFetch; the HTTP status and the reply's "code" are not looked at, and a body
// that does not decode strictly counts as an empty result (and a console line).
//
// The outcomes are published state. A reply that arrives after a newer request of its kind (a
// search after another search, the songs of another chart) is dropped, so an old result never
// replaces the current one; the flags follow the newest request.
//
// Main thread only. Lyrics are parsed on the thread pool and handed back on the main thread.
class OnlineMusicService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<OnlineSong> searchResults READ searchResults NOTIFY searchResultsChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(QString searchError READ searchErrorText NOTIFY searchErrorChanged) // empty = none
    // Platform raw value → list of TopList; a platform without a key has no readable chart list yet.
    Q_PROPERTY(QVariantMap topLists READ topListsValue NOTIFY topListsChanged)
    Q_PROPERTY(bool isLoadingTopLists READ isLoadingTopLists NOTIFY isLoadingTopListsChanged)
    Q_PROPERTY(QList<OnlineSong> topListSongs READ topListSongs NOTIFY topListSongsChanged)
    Q_PROPERTY(bool isLoadingTopListSongs READ isLoadingTopListSongs NOTIFY isLoadingTopListSongsChanged)
    Q_PROPERTY(QVariant currentTopList READ currentTopListValue NOTIFY currentTopListChanged) // TopList or none

public:
    OnlineMusicService(APIConfigService &api, QNetworkAccessManager &network, OnlineApiFetch::Limits limits = {},
                       QObject *parent = nullptr);

    // The application's instance (app/AppServices makes it).
    static OnlineMusicService &shared();

    // Published state.
    const QList<OnlineSong> &searchResults() const { return m_searchResults; }
    bool isSearching() const { return m_isSearching; }
    const std::optional<QString> &searchError() const { return m_searchError; }
    const QMap<MusicPlatform, QList<TopList>> &topLists() const { return m_topLists; }
    // Why the platform's last chart-list request brought no list ("无效的 URL", "获取排行榜失败: …",
    // "排行榜数据无法解析"); nothing after a list arrived or the cache was emptied.
    std::optional<QString> topListsError(MusicPlatform platform) const;
    bool isLoadingTopLists() const { return m_isLoadingTopLists; }
    const QList<OnlineSong> &topListSongs() const { return m_topListSongs; }
    bool isLoadingTopListSongs() const { return m_isLoadingTopListSongs; }
    const std::optional<TopList> &currentTopList() const { return m_currentTopList; }

    // An empty keyword empties the results and sends nothing; any other keyword (spaces too) is
    // searched as typed.
    Q_INVOKABLE void search(const QString &keyword, MusicPlatform platform = MusicPlatform::netease, qint64 limit = 20);
    Q_INVOKABLE void aggregateSearch(const QString &keyword, qint64 limit = 100);
    // The user dismissed the last search's error; the results stay.
    Q_INVOKABLE void clearSearchError() { setSearchError(std::nullopt); }

    // Requests the platform's chart list unless the cache holds an entry for it. `finished` runs
    // when the call is over (at once for a cached platform).
    void getTopLists(MusicPlatform platform, std::function<void()> finished);
    Q_INVOKABLE void getTopLists(MusicPlatform platform) { getTopLists(platform, {}); }
    // The chart lists of netease, kuwo and qq, one request after the other.
    Q_INVOKABLE void loadAllTopLists();
    // Shows the chart's songs: currentTopList becomes the chart and the list empties at once.
    Q_INVOKABLE void getTopListSongs(const TopList &topList);
    // Forgets every chart list (the API address changed); lists still on their way from the old
    // address are not kept either. topListsCleared tells the shown chart lists to ask again.
    Q_INVOKABLE void clearTopListsCache();

    // The song's LRC lyrics as lines, empty when they cannot be had; `done` runs on the main
    // thread unless the receiver is gone by then.
    void getLyrics(const OnlineSong &song, QObject *receiver, std::function<void(const QList<LyricLine> &)> done);
    // The address the API gives for the song at the quality; only http and https addresses are
    // handed out. `done` runs on the main thread unless the receiver is gone by then.
    void getPlayUrl(const OnlineSong &song, const QString &quality, QObject *receiver,
                    std::function<void(const std::optional<QUrl> &)> done);
    std::optional<QUrl> getCoverUrl(const OnlineSong &song) const;

signals:
    void searchResultsChanged();
    void isSearchingChanged();
    void searchErrorChanged();
    void topListsChanged();
    void topListsCleared();
    void topListsErrorsChanged();
    void isLoadingTopListsChanged();
    void topListSongsChanged();
    void isLoadingTopListSongsChanged();
    void currentTopListChanged();

private:
    // What tells the two searches apart: their console lines, their reply and their platform
    // for items that name none.
    struct SearchRoad;

    void setSearchResults(const QList<OnlineSong> &songs);
    void setIsSearching(bool value);
    void setSearchError(const std::optional<QString> &error);
    void setTopLists(const QMap<MusicPlatform, QList<TopList>> &lists);
    void setTopListsError(MusicPlatform platform, const std::optional<QString> &error);
    void setIsLoadingTopLists(bool value);
    void setTopListSongs(const QList<OnlineSong> &songs);
    void setIsLoadingTopListSongs(bool value);
    void setCurrentTopList(const std::optional<TopList> &topList);
    QString searchErrorText() const { return m_searchError.value_or(QString()); }
    QVariantMap topListsValue() const;
    QVariant currentTopListValue() const;

    void runSearch(const QString &keyword, const SearchRoad &road, const std::function<std::optional<QUrl>()> &address);
    void applySearchReply(const SearchRoad &road, const OnlineApiFetch::Outcome &outcome);
    void finishTopLists(MusicPlatform platform);
    void applyTopListsReply(MusicPlatform platform, const OnlineApiFetch::Outcome &outcome);
    void applyTopListSongsReply(const TopList &topList, const OnlineApiFetch::Outcome &outcome);
    void loadTopListsFrom(int platformIndex);

    // Immutable after construction.
    APIConfigService &m_api;
    QNetworkAccessManager &m_network;
    OnlineApiFetch::Limits m_limits;

    // Published.
    QList<OnlineSong> m_searchResults;
    bool m_isSearching = false;
    std::optional<QString> m_searchError;
    QMap<MusicPlatform, QList<TopList>> m_topLists;
    QMap<MusicPlatform, QString> m_topListsErrors;
    bool m_isLoadingTopLists = false;
    QList<OnlineSong> m_topListSongs;
    bool m_isLoadingTopListSongs = false;
    std::optional<TopList> m_currentTopList;

    // The requests in flight; a newer request of a kind replaces the one before it.
    QPointer<OnlineApiFetch> m_searchFetch;
    QPointer<OnlineApiFetch> m_topListSongsFetch;
    struct PendingTopLists
    {
        QPointer<OnlineApiFetch> fetch;
        // The cache generation the request was made in; a reply from before the last emptying of
        // the cache came from an address no longer in use.
        quint64 generation = 0;
        QList<std::function<void()>> waiters;
    };
    QMap<MusicPlatform, PendingTopLists> m_pendingTopLists;
    quint64 m_topListsGeneration = 0;
};
