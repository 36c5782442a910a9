#include "viewmodels/PlaylistCoverStore.h"

#include "platform/images/BoundedImageReader.h"

#include <QBuffer>
#include <QImageReader>
#include <QMutexLocker>
#include <QPointer>
#include <QThreadPool>

namespace {

// Fitted into the square, not made to cover it (a long thin picture would otherwise come out
// hundreds of times the size asked for), and never thinner than a pixel.
QSize fitted(QSize size, int side)
{
    // Example with side 256: 10000×1 scales to 256×0, which expandedTo lifts to 256×1. A size of
    // 4000×100 becomes 256×6.
    return size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage decodeBytes(const QByteArray &bytes, int side)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Reading the size before decoding lets the reader decode straight at the reduced size. This
    // works only when the format reports its size up front.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > side || size.height() > side))
        reader.setScaledSize(fitted(size, side));
    const QImage picture = reader.read();
    // A format that tells its size only once decoded is made small afterwards.
    if (picture.width() > side || picture.height() > side)
        return picture.scaled(fitted(picture.size(), side), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

QString pictureId(const QString &key, quint64 generation)
{
    // For example, key "abc" with generation 3 gives "abc/3".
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
    // The store is created on the first call and never deleted.
    static PlaylistCoverStore *store = new PlaylistCoverStore();
    return *store;
}

QImage PlaylistCoverStore::decode(const Recipe &recipe, int side)
{
    // The order is cover bytes, then song bytes, then the song file. Bytes that fail to decode
    // fall through to the next source.
    for (const std::optional<QByteArray> &bytes : {recipe.coverBytes, recipe.songBytes}) {
        if (!bytes)
            continue;
        const QImage picture = decodeBytes(*bytes, side);
        if (!picture.isNull())
            return picture;
    }
    if (!recipe.songFile.isEmpty())
        return BoundedImageReader::read(recipe.songFile, side).image;
    return {};
}

QUrl PlaylistCoverStore::coverSource(const QString &key, const Recipe &recipe)
{
    auto found = m_entries.find(key);
    // The same recipe starts no new decode. While the decode is pending, or after it found no
    // picture, the result is an empty URL, so a failed recipe is not retried until the recipe
    // changes.
    if (found != m_entries.end() && found->recipe == recipe) {
        if (!found->ready || !found->hasPicture)
            return {};
        return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(providerId), pictureId(key, found->generation)));
    }
    if (found != m_entries.end()) {
        // A changed recipe drops the old picture, so the old address no longer resolves in
        // image().
        QMutexLocker lock(&m_picturesLock);
        m_pictures.remove(pictureId(key, found->generation));
    }
    // The counter is shared by all keys, so each generation number is unique within the store.
    const quint64 generation = m_nextGeneration++;
    m_entries.insert(key, Entry{recipe, generation, recipe.isEmpty(), false});
    // An empty recipe is recorded but never decoded, and it gives an empty URL.
    if (recipe.isEmpty())
        return {};
    QPointer<PlaylistCoverStore> self(this);
    m_pool->start([self, key, generation, recipe] {
        // decode runs on the pool thread and uses only the copied recipe, never the store's
        // members.
        const QImage picture = decode(recipe, kPictureSide);
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, key, generation, picture] {
                if (self)
                    self->finish(key, generation, picture);
            },
            Qt::QueuedConnection);
    });
    // The first call for a recipe always returns empty. The caller learns of the picture through
    // coverReady and asks again.
    return {};
}

void PlaylistCoverStore::finish(const QString &key, quint64 generation, const QImage &picture)
{
    auto found = m_entries.find(key);
    // If the recipe changed during the decode, the entry now holds a newer generation and this
    // result is dropped.
    if (found == m_entries.end() || found->generation != generation)
        return;
    found->ready = true;
    found->hasPicture = !picture.isNull();
    if (found->hasPicture) {
        QMutexLocker lock(&m_picturesLock);
        m_pictures.insert(pictureId(key, generation), picture);
    }
    // coverReady is emitted even when there is no picture. The next coverSource call then returns
    // empty without starting another decode.
    emit coverReady(key);
}

QImage PlaylistCoverStore::image(const QString &id) const
{
    QMutexLocker lock(&m_picturesLock);
    // An unknown or dropped id gives a null QImage.
    return m_pictures.value(id);
}
