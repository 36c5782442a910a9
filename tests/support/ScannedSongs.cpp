/*
 * Provides songs and scans for tests: setSongs publishes a list with its change signal, and each
 * scan counts itself, shows scanning at once and ends on a later turn of the event loop.
 */
#include "support/ScannedSongs.h"

#include <QPromise>

#include <memory>

void ScannedSongs::setSongs(const QList<Song> &songs)
{
    m_songs = songs;
    emit webDAVSongsChanged();
}

QFuture<void> ScannedSongs::scanAllConfigs()
{
    ++scans;
    m_isScanning = true;
    emit isScanningChanged();
    // The queued lambda shares ownership of the promise, so it outlives this call; the future
    // finishes only once the event loop runs.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QMetaObject::invokeMethod(
        this,
        [this, promise] {
            m_isScanning = false;
            emit isScanningChanged();
            promise->finish();
        },
        Qt::QueuedConnection);
    return promise->future();
}

QMetaObject::Connection ScannedSongs::onSongsChanged(QObject *context, std::function<void()> changed)
{
    return connect(this, &ScannedSongs::webDAVSongsChanged, context, [changed = std::move(changed)] { changed(); });
}
