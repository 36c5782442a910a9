/*
 * Hands the player byte sources for WebDAV files and runs the downloads that fill them. Each
 * address is rewritten to the private scheme and read back, and its credentials are checked. The
 * source then reads one of three things: a download already running for the file, the finished
 * cache file, or a newly started download. m_downloads maps each credential-free address to its
 * running download. A download leaves the map when it completes, fails, is cancelled by
 * keepDownloadsFor or is cleared.
 */
#include "services/webdav/WebDAVStreamingService.h"

#include "platform/LogCategories.h"
#include "platform/PartialDownloads.h"
#include "platform/PercentEncoding.h"
#include "platform/SharedInstance.h"
#include "platform/audio/FileByteSource.h"
#include "platform/audio/GrowingFileByteSource.h"
#include "services/webdav/WebDAVDownload.h"

#include <QDebug>
#include <QNetworkAccessManager>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString customScheme = u"webdavstream"_s;

// A download of a song the user left goes on past this share of its length (the rest is soon in),
// and no more than this many of them at once.
constexpr double kKeptDownloadShare = 0.8;
// Downloads past the share compete for these slots; the current song's download never takes one.
constexpr int kMaxKeptDownloads = 2;

double doneShare(const WebDAVDownload &download)
{
    const qint64 length = download.announcedLength();
    // A download with no announced length counts as 0 done, so it is never kept past a song
    // change.
    return length > 0 ? double(download.bytesWritten()) / double(length) : 0.0;
}

QString lastPathComponent(const QUrl &address)
{
    // Only the file name is logged, so no credentials reach the log.
    return PercentEncoding::decodeOrKeep(address.fileName(QUrl::FullyEncoded));
}

} // namespace

WebDAVStreamingService::WebDAVStreamingService(QNetworkAccessManager &network, WebDAVCache cache, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_cache(std::move(cache))
{
    // Runs before any download starts, so only files a previous run left behind are removed.
    PartialDownloads::removeLeftovers(m_cache.directory());
}

WebDAVStreamingService::~WebDAVStreamingService()
{
    // Deletes running downloads without emitting downloadFailed.
    clearAllCache();
}

WebDAVStreamingService &WebDAVStreamingService::shared()
{
    return SharedInstance<WebDAVStreamingService>::current();
}

QString WebDAVStreamingService::keyOf(const QUrl &address)
{
    return address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

std::optional<QUrl> WebDAVStreamingService::convertToStreamingURL(const QUrl &address)
{
    if (!address.isValid())
        return std::nullopt;
    const QString scheme = address.scheme().isEmpty() ? u"https"_s : address.scheme();
    QUrl streaming = address;
    streaming.setScheme(customScheme);
    streaming.setPath(u'/' + scheme + address.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    if (!streaming.isValid())
        return std::nullopt;
    return streaming;
}

std::optional<QUrl> WebDAVStreamingService::restoreOriginalURL(const QUrl &streamingURL)
{
    const QString path = streamingURL.path(QUrl::FullyEncoded);
    if (!streamingURL.isValid() || path.size() < 2)
        return std::nullopt;
    const QString rest = path.mid(1);
    qsizetype start = 0;
    // Extra leading slashes before the scheme segment are skipped; a path of only slashes gives
    // nothing.
    while (start < rest.size() && rest.at(start) == u'/')
        ++start;
    if (start >= rest.size())
        return std::nullopt;
    const qsizetype end = rest.indexOf(u'/', start);
    const QString scheme = end < 0 ? rest.mid(start) : rest.mid(start, end - start);
    const QString remainder = end < 0 ? QString() : rest.mid(end + 1);
    QUrl original = streamingURL;
    original.setScheme(scheme);
    // "/https/dav/a.ogg" gives scheme "https" and path "/dav/a.ogg"; "/https" alone gives path
    // "/".
    original.setPath(u'/' + remainder, QUrl::TolerantMode);
    if (!original.isValid())
        return std::nullopt;
    return original;
}

std::optional<WebDAVStreamingService::StreamingAsset> WebDAVStreamingService::createStreamingAsset(const QUrl &address)
{
    const std::optional<QUrl> streamingURL = convertToStreamingURL(address);
    if (!streamingURL) {
        qCInfo(lcWebDAV).noquote() << u"❌ WebDAV Streaming: 无法转换 URL"_s;
        return std::nullopt;
    }
    qCInfo(lcWebDAV).noquote() << u"🎵 WebDAV Streaming: 创建流式资源 - "_s + lastPathComponent(address);

    // The fetched address is the one read back from the private form, so the player item's address
    // and the download always agree.
    const std::optional<QUrl> original = restoreOriginalURL(*streamingURL);
    if (!original) {
        qCInfo(lcWebDAV).noquote() << u"❌ WebDAV Streaming: 无法解析 URL"_s;
        return std::nullopt;
    }
    qCInfo(lcWebDAV).noquote() << u"📥 WebDAV Streaming: 收到加载请求 - "_s + lastPathComponent(*original);
    if (original->userName().isEmpty() || original->password().isEmpty()) {
        qCInfo(lcWebDAV).noquote() << u"❌ WebDAV Streaming: URL 缺少认证信息"_s;
        return std::nullopt;
    }
    const std::optional<QString> cachePath = m_cache.filePath(*original);
    if (!cachePath)
        return std::nullopt;

    // A running download is looked at first, so a second stream reads the same growing file and no
    // second download starts.
    if (WebDAVDownload *running = m_downloads.value(keyOf(*original)))
        return StreamingAsset{*streamingURL, std::make_shared<GrowingFileByteSource>(running->file())};
    if (const std::optional<QString> cached = m_cache.cachedFile(*original))
        return StreamingAsset{*streamingURL, std::make_shared<FileByteSource>(*cached)};
    WebDAVDownload *download = startDownload(*original, *cachePath);
    if (!download)
        return std::nullopt;
    return StreamingAsset{*streamingURL, std::make_shared<GrowingFileByteSource>(download->file())};
}

WebDAVDownload *WebDAVStreamingService::startDownload(const QUrl &address, const QString &cachePath)
{
    qCInfo(lcWebDAV).noquote() << u"🌐 WebDAV Streaming: 开始下载 - "_s + lastPathComponent(address);
    auto *download = new WebDAVDownload(m_network, address, cachePath, this);
    if (!download->start()) {
        // A download that fails to start is never stored, so the map holds only started downloads.
        delete download;
        return nullptr;
    }
    const QString key = keyOf(address);
    m_downloads.insert(key, download);
    connect(download, &WebDAVDownload::completed, this, [this, key, download, address](const QString &path) {
        // The entry is removed before deletion so that no new stream attaches to a finished
        // download; deleteLater is used because this runs inside the download's own signal.
        m_downloads.remove(key);
        download->deleteLater();
        emit downloadCompleted(address, path);
    });
    connect(download, &WebDAVDownload::failed, this, [this, key, download, address](const QString &errorText) {
        m_downloads.remove(key);
        download->deleteLater();
        emit downloadFailed(address, errorText);
    });
    return download;
}

bool WebDAVStreamingService::isDownloading(const QUrl &address) const
{
    return m_downloads.contains(keyOf(address));
}

void WebDAVStreamingService::keepDownloadsFor(const std::optional<QUrl> &current)
{
    const QString currentKey = current ? keyOf(*current) : QString();
    QList<QString> kept;
    for (auto it = m_downloads.cbegin(); it != m_downloads.cend(); ++it) {
        // With downloads A (current), B 0.9, C 0.95, D 0.85 and E 0.5, kept sorts to C, B, D.
        if (it.key() != currentKey && doneShare(*it.value()) > kKeptDownloadShare)
            kept.append(it.key());
    }
    std::sort(kept.begin(), kept.end(), [this](const QString &a, const QString &b) {
        return doneShare(*m_downloads.value(a)) > doneShare(*m_downloads.value(b));
    });
    // The keys are copied because cancelDownload removes entries from the hash. In the example, D
    // (rank 2) and E (not kept) are cancelled; A, B and C go on.
    const QList<QString> keys = m_downloads.keys();
    for (const QString &key : keys) {
        const qsizetype rank = kept.indexOf(key);
        if (key != currentKey && (rank < 0 || rank >= kMaxKeptDownloads))
            cancelDownload(key);
    }
}

void WebDAVStreamingService::cancelDownload(const QString &key)
{
    // The key must be present: the taken pointer is used without a check.
    WebDAVDownload *download = m_downloads.take(key);
    qCInfo(lcWebDAV).noquote() << u"⏹️ WebDAV Streaming: 取消下载 - "_s + lastPathComponent(download->address());
    const QUrl address = download->address();
    // Disconnecting stops the completed and failed handlers from running for a deleted download;
    // the cancel is reported by the emit below instead.
    download->disconnect(this);
    delete download;
    emit downloadFailed(address, u"下载已取消"_s);
}

void WebDAVStreamingService::clearCache(const QUrl &address)
{
    // Unlike cancelDownload, this emits no signal.
    if (WebDAVDownload *download = m_downloads.take(keyOf(address))) {
        download->disconnect(this);
        delete download;
    }
}

void WebDAVStreamingService::clearAllCache()
{
    // The map is emptied before any delete, so no lookup during the deletes finds a download being
    // destroyed.
    const auto downloads = std::exchange(m_downloads, {});
    for (WebDAVDownload *download : downloads) {
        download->disconnect(this);
        delete download;
    }
}
