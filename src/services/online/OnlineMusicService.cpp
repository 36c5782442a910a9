/*
 * Holds the online catalogue's browsing state, building each address with APIConfigService and
 * fetching it through OnlineApiFetch. Both searches share runSearch and applySearchReply, a
 * SearchRoad carrying each kind's log texts and decoder; a newer search or chart request cancels
 * the older one. Chart lists are cached per platform, with one pending request per platform that
 * gathers callers' callbacks and carries a generation advanced by clearTopListsCache, so a list
 * asked of an older address is dropped. Lyrics and play addresses are one-off fetches whose
 * callback runs only while its receiver lives.
 */
#include "services/online/OnlineMusicService.h"

#include "models/TopListSongsResponse.h"
#include "models/TopListsResponse.h"
#include "platform/AddressRedaction.h"
#include "platform/LogCategories.h"
#include "platform/PoolTask.h"
#include "platform/SharedInstance.h"
#include "platform/Utf8Text.h"
#include "services/online/APIConfigService.h"
#include "services/online/AggregateSearchResponse.h"
#include "services/online/OnlineMusicSearchResponse.h"
#include "services/online/PlayAddressReply.h"

#include <QNetworkAccessManager>

using namespace Qt::Literals::StringLiterals;

namespace {

// Addresses reach the console without user information and with signed values hidden.
QString shown(const QUrl &address)
{
    // User name and password are removed before the redaction sees the address.
    return AddressRedaction::forDisplay(address.adjusted(QUrl::RemoveUserInfo));
}

// The start of a reply body for the console, when the body is UTF-8 text.
std::optional<QString> bodyStart(const QByteArray &body, qsizetype characters)
{
    // A body that is not strict UTF-8, binary data for instance, is not shown at all.
    const std::optional<QString> text = Utf8Text::strict(body);
    if (!text)
        return std::nullopt;
    // With 500 characters asked of a 600-character text whose 500th is a high surrogate, the
    // length becomes 499.
    qsizetype length = std::min(characters, text->size());
    // A character outside the basic plane is not cut in half.
    if (length > 0 && length < text->size() && text->at(length - 1).isHighSurrogate())
        --length;
    return text->left(length);
}

// An item that names no platform, or one that is none of ours, belongs to the fallback platform.
OnlineSong songOf(const OnlineMusicItem &item, MusicPlatform fallback)
{
    // A platform text for which fromRawValue gives nothing falls back like a missing one; a
    // missing album becomes an empty string.
    const MusicPlatform platform =
        item.platform ? MusicPlatform::fromRawValue(*item.platform).value_or(fallback) : fallback;
    return OnlineSong(item.id, item.name, item.artist, item.album.value_or(QString()), platform);
}

// The songs of a search reply of either kind; none when it does not decode or holds no results.
template <typename Response>
std::optional<QList<OnlineSong>> searchSongs(const QByteArray &body, MusicPlatform fallback)
{
    // An undecodable body, a reply without data, or data without results all give nothing; an
    // empty results list gives an empty song list.
    const auto reply = Response::decode(body);
    if (!reply.ok() || !reply.value().data || !reply.value().data->results)
        return std::nullopt;
    QList<OnlineSong> songs;
    for (const OnlineMusicItem &item : *reply.value().data->results)
        songs.append(songOf(item, fallback));
    return songs;
}

} // namespace

// The parts in which the two searches differ: their console texts, whether the HTTP status is
// logged, and how a body becomes songs.
struct OnlineMusicService::SearchRoad
{
    QString requestLine;
    QString errorLine;
    bool logsStatus;
    QString bodyLine;
    QString parseFailureLine;
    QString foundLine; // %1: the number of songs
    // The songs of a reply body, none when it does not decode or has no results.
    std::function<std::optional<QList<OnlineSong>>(const QByteArray &body)> songs;
};

OnlineMusicService::OnlineMusicService(APIConfigService &api, QNetworkAccessManager &network,
                                       OnlineApiFetch::Limits limits, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_network(network)
    , m_limits(limits)
{
}

OnlineMusicService &OnlineMusicService::shared()
{
    return SharedInstance<OnlineMusicService>::current();
}

// Every setter stores its value and notifies, also when the value is unchanged.
void OnlineMusicService::setSearchResults(const QList<OnlineSong> &songs)
{
    m_searchResults = songs;
    emit searchResultsChanged();
}

void OnlineMusicService::setIsSearching(bool value)
{
    m_isSearching = value;
    emit isSearchingChanged();
}

void OnlineMusicService::setSearchError(const std::optional<QString> &error)
{
    m_searchError = error;
    emit searchErrorChanged();
}

void OnlineMusicService::setTopLists(const QMap<MusicPlatform, QList<TopList>> &lists)
{
    m_topLists = lists;
    emit topListsChanged();
}

void OnlineMusicService::setIsLoadingTopLists(bool value)
{
    m_isLoadingTopLists = value;
    emit isLoadingTopListsChanged();
}

void OnlineMusicService::setTopListSongs(const QList<OnlineSong> &songs)
{
    m_topListSongs = songs;
    emit topListSongsChanged();
}

void OnlineMusicService::setIsLoadingTopListSongs(bool value)
{
    m_isLoadingTopListSongs = value;
    emit isLoadingTopListSongsChanged();
}

void OnlineMusicService::setCurrentTopList(const std::optional<TopList> &topList)
{
    m_currentTopList = topList;
    emit currentTopListChanged();
}

QVariantMap OnlineMusicService::topListsValue() const
{
    QVariantMap value;
    for (auto it = m_topLists.cbegin(); it != m_topLists.cend(); ++it) {
        QVariantList charts;
        for (const TopList &chart : it.value())
            charts.append(QVariant::fromValue(chart));
        value.insert(it.key().rawValue(), charts);
    }
    return value;
}

QVariant OnlineMusicService::currentTopListValue() const
{
    return m_currentTopList ? QVariant::fromValue(*m_currentTopList) : QVariant();
}

void OnlineMusicService::search(const QString &keyword, MusicPlatform platform, qint64 limit)
{
    // Songs whose platform is missing or unknown are taken to be of the platform searched.
    const SearchRoad road{u"Search URL: "_s,
                          u"Search error: "_s,
                          true,
                          u"Raw response: "_s,
                          u"Failed to parse response"_s,
                          u"Found %1 results"_s,
                          [platform](const QByteArray &body) {
                              return searchSongs<OnlineMusicSearchResponse>(body, platform);
                          }};
    // The address lambda captures by reference, which holds only because runSearch calls it before
    // returning.
    runSearch(keyword, road, [&] { return m_api.buildSearchURL(platform.rawValue(), keyword, limit); });
}

void OnlineMusicService::aggregateSearch(const QString &keyword, qint64 limit)
{
    // A cross-platform search has no platform of its own, so songs without a known platform count
    // as MusicPlatform::netease.
    const SearchRoad road{u"📤 聚合搜索: "_s,
                          u"❌ 聚合搜索错误: "_s,
                          false,
                          u"📥 聚合搜索响应: "_s,
                          u"⚠️ 解析响应失败"_s,
                          u"✅ 找到 %1 首歌曲"_s,
                          [](const QByteArray &body) {
                              return searchSongs<AggregateSearchResponse>(body, MusicPlatform::netease);
                          }};
    runSearch(keyword, road, [&] { return m_api.buildAggregateSearchURL(keyword, limit); });
}

void OnlineMusicService::runSearch(const QString &keyword, const SearchRoad &road,
                                   const std::function<std::optional<QUrl>()> &address)
{
    // A fetch still pointed to is cancelled, so its completion can no longer change the results.
    const bool wasSearching = m_searchFetch;
    if (m_searchFetch)
        m_searchFetch->cancel();
    // An empty keyword sends nothing and empties the results; any earlier error text stays.
    if (keyword.isEmpty()) {
        // The search still on its way is dropped with its flag: nothing is being searched now.
        if (wasSearching)
            setIsSearching(false);
        setSearchResults({});
        return;
    }
    // The flag is raised and the error cleared before the address is built, so an unusable address
    // ends with the flag down and an error set.
    setIsSearching(true);
    setSearchError(std::nullopt);
    const std::optional<QUrl> url = address();
    if (!url) {
        setIsSearching(false);
        setSearchError(u"无效的 URL"_s);
        return;
    }
    qCInfo(lcOnline).noquote() << road.requestLine + shown(*url);
    // The road is copied into the completion, since the one built by search() or aggregateSearch()
    // is gone when the reply comes.
    m_searchFetch = OnlineApiFetch::start(m_network, *url, m_limits, this, [this, road](const OnlineApiFetch::Outcome &outcome) {
        applySearchReply(road, outcome);
    });
}

void OnlineMusicService::applySearchReply(const SearchRoad &road, const OnlineApiFetch::Outcome &outcome)
{
    // A request that got no reply keeps the earlier results and reports the fetch's reason after a
    // fixed prefix.
    if (outcome.error) {
        setIsSearching(false);
        setSearchError(u"搜索失败: "_s + *outcome.error);
        qCInfo(lcOnline).noquote() << road.errorLine + *outcome.error;
        return;
    }
    if (road.logsStatus && outcome.httpStatus != 0)
        qCInfo(lcOnline).noquote() << u"Response status: "_s + QString::number(outcome.httpStatus);
    if (const std::optional<QString> start = bodyStart(outcome.body, 500))
        qCInfo(lcOnline).noquote() << road.bodyLine + *start;
    // A reply with any HTTP status is decoded; one that does not decode empties the results rather
    // than keeping old ones.
    if (const std::optional<QList<OnlineSong>> songs = road.songs(outcome.body)) {
        setSearchResults(*songs);
        qCInfo(lcOnline).noquote() << road.foundLine.arg(m_searchResults.size());
    } else {
        setSearchResults({});
        qCInfo(lcOnline).noquote() << road.parseFailureLine;
    }
    // The flag drops only after the results are set, so a watcher reacting to it already sees
    // them.
    setIsSearching(false);
}

void OnlineMusicService::getTopLists(MusicPlatform platform, std::function<void()> finished)
{
    // A cached platform answers at once, calling finished before this returns.
    if (m_topLists.contains(platform)) {
        if (finished)
            finished();
        return;
    }
    // operator[] creates the platform's entry, and every caller's callback waits in it until
    // finishTopLists takes the entry.
    PendingTopLists &pending = m_pendingTopLists[platform];
    if (finished)
        pending.waiters.append(std::move(finished));
    if (pending.fetch && pending.generation == m_topListsGeneration)
        return; // the request on its way answers this call too
    // The cancelled fetch's completion never runs, but its waiters stay in the entry and are
    // called when the new request ends.
    if (pending.fetch)
        pending.fetch->cancel(); // asked of an address no longer in use
    pending.generation = m_topListsGeneration;
    setIsLoadingTopLists(true);
    const std::optional<QUrl> url = m_api.buildTopListsURL(platform.rawValue());
    if (!url) {
        // An unusable address records an error and runs the waiters right away, so a chain of
        // callers moves on.
        setTopListsError(platform, u"无效的 URL"_s);
        finishTopLists(platform);
        return;
    }
    qCInfo(lcOnline).noquote() << u"📊 获取排行榜列表: "_s + shown(*url);
    // The reply is applied before the waiters run, so they see the cache already filled.
    pending.fetch = OnlineApiFetch::start(m_network, *url, m_limits, this, [this, platform](const OnlineApiFetch::Outcome &outcome) {
        applyTopListsReply(platform, outcome);
        finishTopLists(platform);
    });
}

void OnlineMusicService::applyTopListsReply(MusicPlatform platform, const OnlineApiFetch::Outcome &outcome)
{
    // The generation stored with the request tells whether the cache was cleared meanwhile: a
    // request made at generation 3 is stale once clearTopListsCache has made it 4.
    const bool current = m_pendingTopLists.value(platform).generation == m_topListsGeneration;
    if (outcome.error) {
        qCInfo(lcOnline).noquote() << u"❌ 获取排行榜列表错误: "_s + *outcome.error;
        // A stale failure is only logged, leaving no error against the new address.
        if (current)
            setTopListsError(platform, u"获取排行榜失败: "_s + *outcome.error);
        return;
    }
    if (const std::optional<QString> start = bodyStart(outcome.body, 500))
        qCInfo(lcOnline).noquote() << u"📥 排行榜列表响应: "_s + *start;
    const auto reply = TopListsResponse::decode(outcome.body);
    if (!reply.ok() || !reply.value().data || !reply.value().data->list) {
        qCInfo(lcOnline).noquote() << u"⚠️ 解析排行榜列表失败"_s;
        if (current)
            setTopListsError(platform, u"排行榜数据无法解析"_s);
        return;
    }
    const QList<TopListItem> &items = *reply.value().data->list;
    if (!current)
        return; // the cache was emptied for a new address while this list was on its way
    setTopListsError(platform, std::nullopt);
    QList<TopList> charts;
    for (const TopListItem &item : items)
        charts.append(TopList(item, platform));
    // The map is copied and set whole, so one notification carries the new platform's charts
    // beside the others.
    QMap<MusicPlatform, QList<TopList>> lists = m_topLists;
    lists.insert(platform, charts);
    setTopLists(lists);
    qCInfo(lcOnline).noquote() << u"✅ 获取到 %1 个排行榜"_s.arg(items.size());
}

void OnlineMusicService::finishTopLists(MusicPlatform platform)
{
    // The waiters are taken out before any runs, since one may start a request for another
    // platform and change the map.
    const QList<std::function<void()>> waiters = m_pendingTopLists.take(platform).waiters;
    // Another platform's list may still be on its way.
    setIsLoadingTopLists(!m_pendingTopLists.isEmpty());
    for (const std::function<void()> &waiter : waiters)
        waiter();
}

void OnlineMusicService::loadAllTopLists()
{
    loadTopListsFrom(0);
}

void OnlineMusicService::loadTopListsFrom(int platformIndex)
{
    // Platforms load one after another: each platform's callback starts the next index whether its
    // list arrived, failed or was cached, so one failure does not stop the chain.
    const QList<MusicPlatform> platforms = MusicPlatform::allCases();
    if (platformIndex >= platforms.size())
        return;
    QPointer<OnlineMusicService> self(this);
    getTopLists(platforms.at(platformIndex), [self, platformIndex] {
        if (self)
            self->loadTopListsFrom(platformIndex + 1);
    });
}

void OnlineMusicService::getTopListSongs(const TopList &topList)
{
    // Cancelling the earlier chart's request keeps its songs from arriving after this chart's.
    if (m_topListSongsFetch)
        m_topListSongsFetch->cancel();
    // The last chart's songs go before the new chart becomes current: a screen that lists the
    // songs of its own chart never lists another chart's for a moment.
    setTopListSongs({});
    setCurrentTopList(topList);
    setIsLoadingTopListSongs(true);
    const std::optional<QUrl> url = m_api.buildTopListSongsURL(topList.platform().rawValue(), topList.id());
    // An unusable address ends loading with an empty list and no error text.
    if (!url) {
        setIsLoadingTopListSongs(false);
        return;
    }
    qCInfo(lcOnline).noquote() << u"🎵 获取排行榜歌曲: "_s + shown(*url);
    m_topListSongsFetch = OnlineApiFetch::start(m_network, *url, m_limits, this,
                                                [this, topList](const OnlineApiFetch::Outcome &outcome) {
                                                    applyTopListSongsReply(topList, outcome);
                                                    setIsLoadingTopListSongs(false);
                                                });
}

void OnlineMusicService::applyTopListSongsReply(const TopList &topList, const OnlineApiFetch::Outcome &outcome)
{
    // A failure is only logged; the song list stays as emptied when the request began.
    if (outcome.error) {
        qCInfo(lcOnline).noquote() << u"❌ 获取排行榜歌曲错误: "_s + *outcome.error;
        return;
    }
    if (const std::optional<QString> start = bodyStart(outcome.body, 800))
        qCInfo(lcOnline).noquote() << u"📥 排行榜歌曲响应: "_s + *start;
    const auto reply = TopListSongsResponse::decode(outcome.body);
    if (!reply.ok() || !reply.value().data || !reply.value().data->list) {
        qCInfo(lcOnline).noquote() << u"⚠️ 解析排行榜歌曲失败"_s;
        return;
    }
    QList<OnlineSong> songs;
    for (const TopListSongItem &item : *reply.value().data->list)
        songs.append(OnlineSong(item.id, item.name, item.artist.value_or(u"未知艺术家"_s), QString(), topList.platform()));
    setTopListSongs(songs);
    qCInfo(lcOnline).noquote() << u"✅ 获取到 %1 首歌曲"_s.arg(m_topListSongs.size());
}

void OnlineMusicService::clearTopListsCache()
{
    // Advancing the generation makes every list request in flight stale; errors are cleared before
    // the empty map is set, and topListsCleared comes last.
    ++m_topListsGeneration;
    m_topListsErrors.clear();
    emit topListsErrorsChanged();
    setTopLists({});
    emit topListsCleared();
}

std::optional<QString> OnlineMusicService::topListsError(MusicPlatform platform) const
{
    const auto found = m_topListsErrors.constFind(platform);
    return found == m_topListsErrors.cend() ? std::nullopt : std::optional(*found);
}

void OnlineMusicService::setTopListsError(MusicPlatform platform, const std::optional<QString> &error)
{
    // Passing nothing removes the platform's error; either way the change is announced.
    if (error)
        m_topListsErrors.insert(platform, *error);
    else
        m_topListsErrors.remove(platform);
    emit topListsErrorsChanged();
}

void OnlineMusicService::getLyrics(const OnlineSong &song, QObject *receiver,
                                   std::function<void(const QList<LyricLine> &)> done)
{
    // The guard drops the answer once the receiver is destroyed; the request belongs to the
    // service and runs on regardless.
    const QPointer<QObject> guard(receiver);
    const auto deliver = [guard, done](const QList<LyricLine> &lines) {
        if (guard)
            done(lines);
    };
    const std::optional<QUrl> url = m_api.lyricURL(song);
    if (!url) {
        // Without an address the callback gets an empty list before this returns.
        deliver({});
        return;
    }
    // This fetch is not kept, so no later call cancels it.
    OnlineApiFetch::start(m_network, *url, m_limits, this, [this, deliver](const OnlineApiFetch::Outcome &outcome) {
        if (outcome.error) {
            qCInfo(lcOnline).noquote() << u"Failed to get lyrics: "_s + *outcome.error;
            deliver({});
            return;
        }
        // Any reply, whatever its HTTP status, is parsed as lyrics; the body is copied by value
        // into the task.
        const QByteArray body = outcome.body;
        // A long lyrics text is parsed away from the window's thread.
        PoolTask::run(
            this,
            [body] {
                // A body that is not strict UTF-8 parses to no lines.
                const std::optional<QString> text = Utf8Text::strict(body);
                return text ? LyricLine::parse(*text) : QList<LyricLine>();
            },
            deliver);
    });
}

void OnlineMusicService::getPlayUrl(const OnlineSong &song, const QString &quality, QObject *receiver,
                                    std::function<void(const std::optional<QUrl> &)> done)
{
    const QPointer<QObject> guard(receiver);
    const auto deliver = [guard, done](const std::optional<QUrl> &address) {
        if (guard)
            done(address);
    };
    const std::optional<QUrl> url = m_api.playURL(song, quality);
    if (!url) {
        deliver(std::nullopt);
        return;
    }
    OnlineApiFetch::start(m_network, *url, m_limits, this, [this, song, quality, deliver](const OnlineApiFetch::Outcome &outcome) {
        if (outcome.error) {
            qCInfo(lcOnline).noquote() << u"Failed to get play URL: "_s + *outcome.error;
            // With no reply at all, the callback is given the API's own play address, the one just
            // requested, in place of a read one.
            deliver(m_api.playURL(song, quality));
            return;
        }
        // A refused reply or one naming no address gives nothing; an unreadable one falls back to
        // the API address as a failed request does.
        const PlayAddressReply::Reading reading = PlayAddressReply::readServiceReply(outcome.body);
        switch (reading.outcome) {
        case PlayAddressReply::Outcome::Address:
            deliver(reading.address);
            return;
        case PlayAddressReply::Outcome::NoAddress:
        case PlayAddressReply::Outcome::Refused:
            deliver(std::nullopt);
            return;
        case PlayAddressReply::Outcome::Unreadable:
            deliver(m_api.playURL(song, quality));
            return;
        }
    });
}

std::optional<QUrl> OnlineMusicService::getCoverUrl(const OnlineSong &song) const
{
    // The cover address is built locally; no request is made.
    return m_api.coverURL(song);
}
