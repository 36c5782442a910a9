#include "viewmodels/PlaylistCoverImageProvider.h"

#include "viewmodels/PlaylistCoverStore.h"

PlaylistCoverImageProvider::PlaylistCoverImageProvider(const PlaylistCoverStore &store)
    : QQuickImageProvider(QQuickImageProvider::Image), m_store(store)
{
}

QImage PlaylistCoverImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QImage picture = m_store.image(id);
    if (picture.isNull()) {
        // A cover superseded while its row still shows it: a clear pixel, the placeholder shows.
        picture = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
    }
    // The reported size is the picture's own size, before any scaling below.
    if (size)
        *size = picture.size();
    // Expanding fills the whole requested box. For example, a 200×100 picture asked for at 50×50
    // comes back as 100×50.
    if (requestedSize.isValid() && !requestedSize.isEmpty() && picture.size() != requestedSize)
        return picture.scaled(requestedSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return picture;
}
