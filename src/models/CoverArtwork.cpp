#include "models/CoverArtwork.h"

#include "platform/PoolTask.h"
#include "platform/images/ArtworkImageProvider.h"

void CoverArtwork::renderLater(QSizeF size, QObject *receiver,
                               std::function<void(const std::optional<QImage> &)> reply) const
{
    PoolTask::run(receiver, [cover = *this, size] { return cover.render(size); }, std::move(reply));
}

QUrl CoverArtwork::source(const QString &key) const
{
    if (!m_artwork && !m_image)
        return {};
    // Without a size the element shows the picture as large as a card ever draws it.
    return ArtworkImageProvider::sourceFor(key, [cover = *this](QSize size) {
        return cover.render(size.isValid() ? QSizeF(size) : QSizeF(512, 512));
    });
}
