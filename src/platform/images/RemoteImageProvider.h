#pragma once

#include <QHash>
#include <QMutex>
#include <QQuickAsyncImageProvider>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// The one loader of pictures from the network for the screens: image://remote/<key>, where the
// key is a SHA-256 digest of the address. A screen never holds the address itself, so a signed
// cover address (a replayable token in its query) never becomes a QML source string that Qt
// would print when the picture fails, and never reaches a log line.
//
// sourceFor() may be called on any thread; it remembers the address under its key for the run
// (at most a few thousand entries, the oldest forgotten first). Downloads run on the main thread's
// network access as RequestPolicy::picture() says (TLS verified, no redirect to a less safe scheme,
// a reply capped in size) and are decoded with the requested size. A failed download gives an empty picture, and the screen shows
// its placeholder.
class RemoteImageProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr auto providerId = "remote";

    // Made on the main thread; the network access lives there and must outlive the provider.
    explicit RemoteImageProvider(QNetworkAccessManager &network);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // "image://remote/<key>" for an http or https address; any other address unchanged.
    static QUrl sourceFor(const QUrl &address);
    // The address behind a key, if it was handed out in this run.
    static std::optional<QUrl> addressFor(const QString &key);

private:
    QNetworkAccessManager &m_network;
};
