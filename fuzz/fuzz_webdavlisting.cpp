// The WebDAV client's readers: a folder listing (PROPFIND multistatus) as a server sends it, the
// walk's choice of children from its hrefs and the song each audio entry becomes; and the stored
// server records.
#include "FuzzSupport.h"

#include "models/WebDAVConfig.h"
#include "services/webdav/WebDAVScan.h"
#include "services/webdav/WebDAVSongIds.h"
#include "services/webdav/WebDAVXMLParser.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    const QByteArray input = FuzzSupport::bytes(data, size);
    static const WebDAVConfig config(QUuid(QStringLiteral("{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}")),
                                     QStringLiteral("fuzz"), QStringLiteral("http://127.0.0.1:8080"), std::nullopt,
                                     QStringLiteral("user"), QStringLiteral("/dav"));

    WebDAVXMLParser parser(input, QUrl(QStringLiteral("http://127.0.0.1:8080/dav/")));
    const QList<WebDAVFile> entries = parser.parse();
    parser.isMultistatus();

    // The base folder lists the input's entries; every folder below it is empty.
    WebDAVScan scan(
        config,
        [&entries](const QString &path, QObject *, std::function<void(PropfindResult)> done) {
            done(PropfindResult{std::nullopt, path.isEmpty() ? entries : QList<WebDAVFile>(),
                                config.buildURL(path).value_or(QUrl())});
        },
        {});
    scan.start([](WebDAVScan::Outcome outcome) {
        for (const WebDAVFile &file : std::as_const(outcome.files)) {
            file.formattedSize();
            if (!file.isAudioFile())
                continue;
            const Song song = WebDAVSongIds::songFor(config, file, QStringLiteral("pw"), QDateTime());
            WebDAVSongIds::filePath(song.id());
            WebDAVSongIds::configId(song.id());
        }
    });

    const QJsonDocument document = QJsonDocument::fromJson(input);
    if (document.isObject()) {
        if (const JsonResult<WebDAVConfig> stored = WebDAVConfig::fromJson(document.object()); stored.ok())
            stored.value().toJson();
    }
    return 0;
}
