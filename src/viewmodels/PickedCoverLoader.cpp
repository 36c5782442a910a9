/*
 * Turns a picture file the user picked into a playlist's cover. The file is decoded on a thread
 * pool, bounded by kDecodeSide, and the result is posted back to the loader's thread, where
 * PlaylistService stores it. m_pending counts decodes in flight and isLoadingChanged announces
 * each change to it. A failed decode is reported through refused, and a stored cover through
 * stored.
 */
#include "viewmodels/PickedCoverLoader.h"

#include "platform/images/BoundedImageReader.h"
#include "services/library/PlaylistService.h"

#include <QPointer>
#include <QThreadPool>

PickedCoverLoader::PickedCoverLoader(PlaylistService &playlists, QThreadPool *pool, QObject *parent)
    : QObject(parent), m_playlists(playlists), m_pool(pool ? pool : QThreadPool::globalInstance())
{
}

void PickedCoverLoader::load(const QUrl &file, const QString &playlistId)
{
    // Non-local URLs are refused before m_pending is raised, so the loading count is untouched.
    if (!file.isLocalFile()) {
        emit refused(QStringLiteral("只能选择本机上的图片文件"));
        return;
    }
    // Several picks may overlap, so this is a count rather than a flag.
    ++m_pending;
    emit isLoadingChanged();
    QPointer<PickedCoverLoader> self(this);
    const QString path = file.toLocalFile();
    m_pool->start([self, path, playlistId] {
        const BoundedImageReader::Result result = BoundedImageReader::read(path, kDecodeSide);
        // If the loader was destroyed during the decode, nothing is posted.
        if (!self)
            return;
        // The queued call runs on the loader's thread, so m_pending and the playlist service are
        // touched only there, never on the pool thread.
        QMetaObject::invokeMethod(
            self.data(),
            [self, result, playlistId] {
                if (!self)
                    return;
                --self->m_pending;
                emit self->isLoadingChanged();
                if (result.image.isNull()) {
                    emit self->refused(result.error);
                    return;
                }
                // The playlist is looked up by id when the image arrives. If none matches, nothing
                // is stored and neither signal is emitted.
                for (const Playlist &playlist : self->m_playlists.playlists()) {
                    if (playlist.id() == playlistId) {
                        self->m_playlists.setCoverImage(result.image, playlist);
                        emit self->stored(playlistId);
                        return;
                    }
                }
            },
            Qt::QueuedConnection);
    });
}
