// The WebDAV client's readers: a folder listing (PROPFIND multistatus) as a server sends it, the
// walk below the base folder (every folder lists the same reply, so the input decides how deep it
// goes, as a server that lists every level below a folder does), the song each audio entry becomes
// and the cache file it would be kept in; and the stored server records. What must hold: every
// audio file the reply names below the base folder is found once, every song the walk gathers is
// one of them (below the base folder, with no "." or ".." in its path), and every cache path lies
// inside the cache folder.
#include "FuzzSupport.h"

#include "models/SupportedAudioFormats.h"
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

// The path's segments joined by single "/", with a leading one.
QString withoutEmptySegments(const QString &path)
{
    return QStringLiteral("/") + path.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

// Every audio file the reply names below the base folder, by path, each once; where two entries
// name one path, the first says what it is.
QSet<QString> audioFilesBelowTheBase(const QList<WebDAVFile> &entries)
{
    QSet<QString> seen;
    QSet<QString> files;
    for (const WebDAVFile &entry : entries) {
        const QString path = withoutEmptySegments(entry.path());
        if (entry.name().isEmpty() || entry.name() == QStringLiteral(".") || hasDotSegment(path)
            || !path.startsWith(QStringLiteral("/dav/")) || seen.contains(path))
            continue;
        seen.insert(path);
        if (!entry.isDirectory() && SupportedAudioFormats::isAudioFileName(entry.name()))
            files.insert(path);
    }
    return files;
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
    scan.start([&finished, &entries](WebDAVScan::Outcome outcome) {
        finished = true;
        QSet<QString> found;
        for (const Song &song : std::as_const(outcome.songs)) {
            const std::optional<QString> path = WebDAVSongIds::filePath(song.id());
            FuzzSupport::require(path && *path != QStringLiteral("/dav") && FuzzSupport::isInside(*path, QStringLiteral("/dav"))
                                 && !hasDotSegment(*path));
            FuzzSupport::require(!found.contains(withoutEmptySegments(*path)));
            found.insert(withoutEmptySegments(*path));
            WebDAVSongIds::configId(song.id());
            if (song.assetURL()) {
                if (const std::optional<QString> kept = cache.filePath(*song.assetURL()))
                    FuzzSupport::require(FuzzSupport::isInside(*kept, cache.directory()) && *kept != cache.directory());
            }
        }
        FuzzSupport::require(found == audioFilesBelowTheBase(entries));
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
