#pragma once

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The covers that come from this machine for the screens' rows and cards: image://artwork/<key>.
// Whoever knows where a cover lies (bytes in a tag, a side file, a music file) hands over how to
// render it under a key that changes with the cover; the provider renders it for the size a row
// asks, on threads of its own, so reading and decoding never stall the window or the pool.
//
// Only covers handed over in this run are served: a source string cannot make it read any other
// file. sourceFor() may be called on any thread; it remembers a few thousand covers, the oldest
// forgotten first (a forgotten row asks again when it is shown). A cover that cannot be rendered
// gives an empty picture, and the row shows its placeholder.
class ArtworkImageProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr auto providerId = "artwork";

    // Runs on one of the provider's threads; the size is the one asked for (invalid: any).
    using Render = std::function<std::optional<QImage>(QSize size)>;

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // "image://artwork/<digest of key>". The render is kept the first time a key is seen; a key
    // must therefore change with the cover.
    static QUrl sourceFor(const QString &key, const Render &render);
};
