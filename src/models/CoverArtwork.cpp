#include "models/CoverArtwork.h"

#include "platform/images/ArtworkImageProvider.h"

#include <QFutureWatcher>
#include <QtConcurrent>

void CoverArtwork::renderLater(QSizeF size, QObject *receiver,
                               std::function<void(const std::optional<QImage> &)> reply) const
{
    // The watcher lives with the receiver: when the receiver goes first, so does the reply.
    auto *watcher = new QFutureWatcher<std::optional<QImage>>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, receiver, [watcher, reply = std::move(reply)] {
        watcher->deleteLater();
        reply(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([cover = *this, size] { return cover.render(size); }));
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
