/*
 * Holds the base address of the online music API and builds its request addresses. The address is
 * read from the defaults store at construction, falling back to the built-in host, and each change
 * is written back and announced. Every builder joins the base with "api/" and appends its query
 * items through RequestQuery, and it yields nothing when that join fails. Only the base address is
 * guarded by the mutex; the store write and the signal in setBaseURL happen outside it.
 */
#include "services/online/APIConfigService.h"

#include "platform/DefaultsStore.h"
#include "platform/RequestQuery.h"
#include "platform/SharedInstance.h"

namespace {

QString baseURLKey()
{
    return QStringLiteral("api_base_url");
}

} // namespace

APIConfigService::APIConfigService(DefaultsStore &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_baseURL(defaults.stringValue(baseURLKey()).value_or(defaultBaseURL()))
{
}

APIConfigService &APIConfigService::shared()
{
    return SharedInstance<APIConfigService>::current();
}

QString APIConfigService::defaultBaseURL()
{
    // The host comes from a build-time macro, joined to the scheme as adjacent string literals.
    return QStringLiteral("https://" LYRABOX_ONLINE_API_HOST);
}

QString APIConfigService::baseURL() const
{
    // The lock makes each read see a whole value even while setBaseURL replaces it.
    const QMutexLocker lock(&m_baseURLMutex);
    return m_baseURL;
}

void APIConfigService::setBaseURL(const QString &baseURL)
{
    {
        const QMutexLocker lock(&m_baseURLMutex);
        // The lock is released before storing and emitting, so a slot on baseURLChanged can call
        // baseURL without blocking on the same mutex.
        m_baseURL = baseURL;
    }
    // Any text is stored; setBaseURL does not call isValidURL.
    m_defaults.setValue(baseURLKey(), baseURL);
    emit baseURLChanged();
}

QString APIConfigService::apiEndpoint() const
{
    const QString base = baseURL();
    return base.endsWith(QLatin1Char('/')) ? base + QStringLiteral("api/") : base + QStringLiteral("/api/");
}

void APIConfigService::resetToDefault()
{
    setBaseURL(defaultBaseURL());
}

bool APIConfigService::isValidURL(const QString &address) const
{
    // StrictMode refuses malformed text; the prefix check then refuses other schemes, such as
    // "ftp:", as well as upper-case "HTTPS:".
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    // QUrl lower-cases the scheme it reports; the scheme must be written in lower case.
    return address.startsWith(QStringLiteral("http:")) || address.startsWith(QStringLiteral("https:"));
}

std::optional<QUrl> APIConfigService::buildURL(const QString &source, const QString &id, const QString &type,
                                               const QMap<QString, QString> &params) const
{
    QList<std::pair<QString, QString>> query{
        {QStringLiteral("source"), source}, {QStringLiteral("id"), id}, {QStringLiteral("type"), type}};
    // QMap iterates in key order, so extra parameters follow source, id and type sorted by name.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.append({it.key(), it.value()});
    return requestURL(query);
}

std::optional<QUrl> APIConfigService::playURL(const OnlineSong &song, const QString &quality) const
{
    // The quality goes in as "br", after type=url.
    return buildURL(song.platform().rawValue(), song.id(), QStringLiteral("url"), {{QStringLiteral("br"), quality}});
}

std::optional<QUrl> APIConfigService::coverURL(const OnlineSong &song) const
{
    return buildURL(song.platform().rawValue(), song.id(), QStringLiteral("pic"));
}

std::optional<QUrl> APIConfigService::lyricURL(const OnlineSong &song) const
{
    return buildURL(song.platform().rawValue(), song.id(), QStringLiteral("lrc"));
}

std::optional<QUrl> APIConfigService::buildSearchURL(const QString &source, const QString &keyword,
                                                     qint64 limit) const
{
    return requestURL({{QStringLiteral("source"), source},
                       {QStringLiteral("type"), QStringLiteral("search")},
                       {QStringLiteral("keyword"), keyword},
                       {QStringLiteral("limit"), QString::number(limit)}});
}

std::optional<QUrl> APIConfigService::buildAggregateSearchURL(const QString &keyword, qint64 limit) const
{
    return requestURL({{QStringLiteral("type"), QStringLiteral("aggregateSearch")},
                       {QStringLiteral("keyword"), keyword},
                       {QStringLiteral("limit"), QString::number(limit)}});
}

std::optional<QUrl> APIConfigService::buildTopListsURL(const QString &source) const
{
    return requestURL({{QStringLiteral("source"), source}, {QStringLiteral("type"), QStringLiteral("toplists")}});
}

std::optional<QUrl> APIConfigService::buildTopListSongsURL(const QString &source, const QString &id) const
{
    return requestURL({{QStringLiteral("source"), source},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("type"), QStringLiteral("toplist")}});
}

std::optional<QUrl> APIConfigService::requestURL(const QList<std::pair<QString, QString>> &query) const
{
    // The endpoint is read again on each call, so a changed base applies to the next address
    // built.
    return RequestQuery::appended(apiEndpoint(), query);
}
