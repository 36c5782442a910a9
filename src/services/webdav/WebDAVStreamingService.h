#pragma once

#include "services/webdav/WebDAVCache.h"

#include <QHash>
#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>

class ByteSource;
class QNetworkAccessManager;
class WebDAVDownload;

// Streams WebDAV files to the player while they download into the cache.
//
// One download per file serves both: the bytes go into a temporary file in the cache folder, the
// decoder reads that file as it grows (so playback starts long before the download ends, and
// seeking past what has arrived waits for those bytes), and the file becomes the cache entry when
// it is complete (see WebDAVDownload). Nothing is held whole in memory. A second stream of a file
// that is downloading reads the same download. When the user moves on, the download of the song
// left goes on only when it is nearly done (the next play of that song is then a cache hit), and
// only a few of those: the connections to a server are few, and the song being played must never
// wait for one. Partial files a previous run left behind are removed when the service is made.
//
// The authenticated address is rewritten to the private "webdavstream" form (its scheme moved in
// front of the path) that the player item carries; our own HTTP code reads the real address, and
// FFmpeg never sees an address.
//
// Main thread only; the byte sources it hands out are read on decode threads.
class WebDAVStreamingService : public QObject
{
    Q_OBJECT

public:
    struct StreamingAsset
    {
        // The private address of the stream, for the item and the log.
        QUrl streamingURL;
        std::shared_ptr<ByteSource> source;
    };

    WebDAVStreamingService(QNetworkAccessManager &network, WebDAVCache cache, QObject *parent = nullptr);
    ~WebDAVStreamingService() override;
    static WebDAVStreamingService &shared();

    const WebDAVCache &cache() const { return m_cache; }

    // The stream of a WebDAV file, starting its download unless it is running already; nothing
    // when the address cannot be rewritten, has no user or password, or has no cache path.
    std::optional<StreamingAsset> createStreamingAsset(const QUrl &address);
    bool isDownloading(const QUrl &address) const;
    // The song being played is now this address (none: a song of another road): every other
    // download ends unless it is more than 80 % done, and of those only the two nearest to done
    // go on.
    void keepDownloadsFor(const std::optional<QUrl> &current);
    // Ends the file's download (its readers fail) and forgets it.
    void clearCache(const QUrl &address);
    void clearAllCache();

    static std::optional<QUrl> convertToStreamingURL(const QUrl &address);
    static std::optional<QUrl> restoreOriginalURL(const QUrl &streamingURL);

signals:
    // The file is complete and lies in the cache.
    void downloadCompleted(const QUrl &address, const QString &cachePath);
    void downloadFailed(const QUrl &address, const QString &errorText);

private:
    static QString keyOf(const QUrl &address);
    WebDAVDownload *startDownload(const QUrl &address, const QString &cachePath);
    void cancelDownload(const QString &key);

    QNetworkAccessManager &m_network;
    WebDAVCache m_cache;
    // Running downloads by the address without credentials.
    QHash<QString, WebDAVDownload *> m_downloads;
};
