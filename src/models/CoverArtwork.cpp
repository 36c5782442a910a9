/*
 * Hands PoolTask::run a copy of this cover to render at the given size, plus the receiver and
 * reply.
 */
#include "models/CoverArtwork.h"

#include "platform/PoolTask.h"

void CoverArtwork::renderLater(QSizeF size, QObject *receiver,
                               std::function<void(const std::optional<QImage> &)> reply) const
{
    PoolTask::run(receiver, [cover = *this, size] { return cover.render(size); }, std::move(reply));
}
