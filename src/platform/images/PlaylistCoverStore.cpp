/*
 * Turns playlist cover recipes into ready pictures. coverSource starts a pool decode the first
 * time a key's recipe is seen and answers empty until finish stores the result and emits
 * coverReady; the next call then gives an address with the key and its generation. Each new recipe
 * under a key takes a fresh generation and drops the old picture, so a late result is recognised
 * by its generation and ignored. m_entries is kept on the main thread, while m_pictures is shared
 * with the image provider under m_picturesLock.
 */
#include "platform/images/PlaylistCoverStore.h"

#include "platform/PoolTask.h"
#include "platform/SharedInstance.h"
#include "platform/images/BoundedImageReader.h"
#include "platform/medialibrary/MusicFileArtwork.h"

#include <QMutexLocker>
#include <QThreadPool>

namespace {

QString pictureId(const QString &key, quint64 generation)
{
    return key + QLatin1Char('/') + QString::number(generation);
}

} // namespace

PlaylistCoverStore::PlaylistCoverStore(QThreadPool *pool, QObject *parent)
    : QObject(parent), m_pool(pool ? pool : QThreadPool::globalInstance())
{
}

PlaylistCoverStore::~PlaylistCoverStore() = default;

PlaylistCoverStore &PlaylistCoverStore::shared()
{
    return SharedInstance<PlaylistCoverStore>::current();
}

QImage PlaylistCoverStore::decode(const Recipe &recipe, int side)
{
    const QSize square(side, side);
    // Embedded bytes come first: the playlist's own cover, then the song's; bytes that do not
    // decode fall through to the next candidate.
    for (const std::optional<QByteArray> &bytes : {recipe.coverBytes, recipe.songBytes}) {
        if (!bytes)
            continue;
        const QImage picture = BoundedImageReader::decode(*bytes, square, BoundedImageReader::Fit::Fill).image;
        if (!picture.isNull())
            return picture;
    }
    if (!recipe.songFile.isEmpty()) {
        const QImage picture = BoundedImageReader::read(recipe.songFile, square, BoundedImageReader::Fit::Fill,
                                                        BoundedImageReader::kMaxCoverPixels)
                                   .image;
        if (!picture.isNull())
            return picture;
    }
    if (recipe.musicFile.isEmpty())
        return {};
    // Read fitted inside the square: the middle of a long picture is kept, as for the others.
    const QImage picture = MusicFileArtwork(recipe.musicFile).image(QSizeF(square)).value_or(QImage());
    // Centre crop to a square: a 168 × 100 picture keeps x from 34, 100 × 100. An absent picture
    // gives edge 0 and a null result.
    const int edge = std::min(picture.width(), picture.height());
    return picture.copy((picture.width() - edge) / 2, (picture.height() - edge) / 2, edge, edge);
}

QUrl PlaylistCoverStore::coverSource(const QString &key, const Recipe &recipe)
{
    auto found = m_entries.find(key);
    // The same recipe is never decoded twice: while it is pending or found nothing, the answer
    // stays empty.
    if (found != m_entries.end() && found->recipe == recipe) {
        if (!found->ready || !found->hasPicture)
            return {};
        return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(providerId), pictureId(key, found->generation)));
    }
    if (found != m_entries.end()) {
        // The superseded picture is removed under the lock because the provider may be reading
        // m_pictures at the same moment.
        QMutexLocker lock(&m_picturesLock);
        m_pictures.remove(pictureId(key, found->generation));
    }
    // Generations grow across all keys, so an id "<key>/<generation>" is never reused for a
    // different picture.
    const quint64 generation = m_nextGeneration++;
    // An empty recipe is marked ready at once with no picture, and no decode is started.
    m_entries.insert(key, Entry{recipe, generation, recipe.isEmpty(), false});
    if (recipe.isEmpty())
        return {};
    // The recipe is captured by value, so the decode does not depend on the caller's copy living
    // on.
    PoolTask::run(*m_pool, this, [recipe] { return decode(recipe, kPictureSide); },
                  [this, key, generation](const QImage &picture) { finish(key, generation, picture); });
    return {};
}

void PlaylistCoverStore::finish(const QString &key, quint64 generation, const QImage &picture)
{
    auto found = m_entries.find(key);
    // A result for a key that has since been given a newer recipe, or is gone, is dropped.
    if (found == m_entries.end() || found->generation != generation)
        return;
    found->ready = true;
    found->hasPicture = !picture.isNull();
    if (found->hasPicture) {
        QMutexLocker lock(&m_picturesLock);
        m_pictures.insert(pictureId(key, generation), picture);
    }
    // Emitted for a failed decode too, so the row learns the answer is final and keeps its
    // placeholder.
    emit coverReady(key);
}

QImage PlaylistCoverStore::image(const QString &id) const
{
    QMutexLocker lock(&m_picturesLock);
    return m_pictures.value(id);
}
