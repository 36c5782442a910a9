#pragma once

#include <QQuickImageProvider>

class PlaylistCoverStore;

// image://playlistcover/<key>/<generation>: the playlist covers PlaylistCoverStore decoded. Only
// hands out pictures that are ready; any thread.
class PlaylistCoverImageProvider : public QQuickImageProvider
{
public:
    explicit PlaylistCoverImageProvider(const PlaylistCoverStore &store);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    const PlaylistCoverStore &m_store;
};
