// The WebDAV client's readers: a folder listing (PROPFIND multistatus) as a server sends it, the
// walk below the base folder (every folder lists the same reply, so the input decides how deep it
// goes), the song each audio entry becomes and the cache file it would be kept in; and the stored
// server records. What must hold: every song the walk gathers lies below the base folder, with no
// "." or ".." in its path, once, and every cache path lies inside the cache folder.
#include "FuzzSupport.h"

#include "models/WebDAVConfig.h"
#include "services/webdav/WebDAVCache.h"
#include "services/webdav/WebDAVScan.h"
#include "services/webdav/WebDAVSongIds.h"
#include "services/webdav/WebDAVXMLParser.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSet>
#include <QThreadPool>

namespace {

bool hasDotSegment(const QString &path)
{
    const QStringList segments = path.split(u'/');
    return segments.contains(QStringLiteral(".")) || segments.contains(QStringLiteral(".."));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    FuzzSupport::application();
    const QByteArray input = FuzzSupport::bytes(data, size);
    static const WebDAVConfig config(QUuid(QStringLiteral("{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}")),
                                     QStringLiteral("fuzz"), QStringLiteral("http://127.0.0.1:8080"), std::nullopt,
                                     QStringLiteral("user"), QStringLiteral("/dav"));
    static const WebDAVCache cache(FuzzSupport::folder().filePath(QStringLiteral("WebDAVCache")));

    WebDAVXMLParser parser(input, QUrl(QStringLiteral("http://127.0.0.1:8080/dav/")));
    const QList<WebDAVFile> entries = parser.parse();
    parser.isMultistatus();

    bool finished = false;
    WebDAVScan scan(
        config.buildURL(QString()).value_or(QUrl()),
        [&entries](const QUrl &address, QObject *, std::function<void(PropfindResult)> done) {
            done(PropfindResult{std::nullopt, entries, address});
        },
        [](const WebDAVFile &file) { return WebDAVSongIds::songFor(config, file, QStringLiteral("pw"), QDateTime()); },
        {});
    scan.start([&finished](WebDAVScan::Outcome outcome) {
        finished = true;
        QSet<QString> ids;
        for (const Song &song : std::as_const(outcome.songs)) {
            const std::optional<QString> path = WebDAVSongIds::filePath(song.id());
            FuzzSupport::require(path && *path != QStringLiteral("/dav") && FuzzSupport::isInside(*path, QStringLiteral("/dav"))
                                 && !hasDotSegment(*path));
            FuzzSupport::require(!ids.contains(song.id()));
            ids.insert(song.id());
            WebDAVSongIds::configId(song.id());
            if (song.assetURL()) {
                if (const std::optional<QString> kept = cache.filePath(*song.assetURL()))
                    FuzzSupport::require(FuzzSupport::isInside(*kept, cache.directory()) && *kept != cache.directory());
            }
        }
    });
    // The folders are read on the pool: the walk is over once the pool and the posted answers are.
    while (!finished) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QJsonDocument document = QJsonDocument::fromJson(input);
    if (document.isObject()) {
        if (const JsonResult<WebDAVConfig> stored = WebDAVConfig::fromJson(document.object()); stored.ok())
            FuzzSupport::requireRoundTrip(stored.value(), [](const QByteArray &json) {
                return WebDAVConfig::fromJson(QJsonDocument::fromJson(json).object());
            });
    }
    return 0;
}
