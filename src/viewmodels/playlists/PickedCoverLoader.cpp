/*
 * Decodes a picked file away from the main thread and applies the result back on it. It counts the
 * requests in flight, so isLoading stays true until the last one answers.
 */
#include "viewmodels/playlists/PickedCoverLoader.h"

#include "platform/PoolTask.h"
#include "platform/images/BoundedImageReader.h"
#include "services/library/PlaylistService.h"

#include <QThreadPool>

PickedCoverLoader::PickedCoverLoader(PlaylistService &playlists, QThreadPool *pool, QObject *parent)
    : QObject(parent), m_playlists(playlists), m_pool(pool ? pool : QThreadPool::globalInstance())
{
}

void PickedCoverLoader::load(const QUrl &file, const QString &playlistId)
{
    if (!file.isLocalFile()) {
        emit refused(QStringLiteral("只能选择本机上的图片文件"));
        return;
    }
    ++m_pending;
    emit isLoadingChanged();
    const QString path = file.toLocalFile();
    PoolTask::run(
        *m_pool, this, [path] { return BoundedImageReader::read(path, kDecodeSide); },
        [this, playlistId](const BoundedImageReader::Result &result) {
            --m_pending;
            emit isLoadingChanged();
            if (result.image.isNull()) {
                emit refused(result.error);
                return;
            }
            // The playlist is looked up again by id when the answer arrives, since the list may
            // have changed during the decode. If there is no match, nothing is stored and neither
            // stored nor refused is emitted.
            for (const Playlist &playlist : m_playlists.playlists()) {
                if (playlist.id() == playlistId) {
                    m_playlists.setCoverImage(result.image, playlist);
                    emit stored(playlistId);
                    return;
                }
            }
        });
}
