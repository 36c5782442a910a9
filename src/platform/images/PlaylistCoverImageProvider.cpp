#include "platform/images/PlaylistCoverImageProvider.h"

#include "platform/images/PlaylistCoverStore.h"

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
    if (size)
        *size = picture.size();
    if (!requestedSize.isValid() || requestedSize.isEmpty())
        return picture;
    // Filled and cut to the asked size, never enlarged: the picture is already the row's square.
    const QSize target = requestedSize.boundedTo(picture.size());
    if (target == picture.size())
        return picture;
    const QImage filled = picture.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return filled.copy(QRect(QPoint((filled.width() - target.width()) / 2, (filled.height() - target.height()) / 2),
                             target));
}
