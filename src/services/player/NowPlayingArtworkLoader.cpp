/*
 * Turns the current song's cover into a local file in the cache directory. The cover may come from
 * embedded bytes, an imported song's side file, the music library (rendered on a pool thread), a
 * local path or an HTTP download. Three key-indexed collections hold the shared state: m_files
 * maps a key to its stored file, m_inFlight holds keys with work pending, and m_failed holds keys
 * that produced nothing. artworkFor checks them so that repeat calls answer from them without new
 * work. Asynchronous results land in onDownloaded or onLibraryCoverStored and are announced
 * through artworkReady.
 */
#include "services/player/NowPlayingArtworkLoader.h"

#include "models/MediaItemArtwork.h"
#include "models/OnlineSong.h"
#include "models/Song.h"
#include "platform/AddressRedaction.h"
#include "platform/AppPaths.h"
#include "platform/LogCategories.h"
#include "platform/PoolTask.h"
#include "platform/RequestPolicy.h"
#include "platform/StoredFileWriter.h"
#include "platform/images/BoundedImageReader.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
// A cover is an image of a few hundred kilobytes; anything far larger is not one worth keeping.
constexpr qint64 kMaxCoverBytes = 20 * 1024 * 1024;

// Reads at most kMaxCoverBytes; a file that cannot be opened yields empty bytes, which storeImage
// treats as no cover.
QByteArray readLocalFile(const QUrl &address)
{
    QFile file(address.toLocalFile());
    return file.open(QIODevice::ReadOnly) ? file.read(kMaxCoverBytes) : QByteArray();
}
} // namespace

NowPlayingArtworkLoader::NowPlayingArtworkLoader(QNetworkAccessManager &network, QString cacheDirectory,
                                                 LibraryArtworkLookup libraryLookup,
                                                 ImportedArtworkLookup importedLookup, AlbumArtworkLookup albumLookup,
                                                 QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_cacheDirectory(std::move(cacheDirectory))
    , m_libraryLookup(std::move(libraryLookup))
    , m_importedLookup(std::move(importedLookup))
    , m_albumLookup(std::move(albumLookup))
{
}

QString NowPlayingArtworkLoader::keyOf(const OnlineSong &song)
{
    // The platform is part of the key, so the same id on two platforms gets separate cache
    // entries.
    return QStringLiteral("online:%1:%2").arg(song.platform().rawValue(), song.id());
}

std::optional<QUrl> NowPlayingArtworkLoader::artworkFor(const Song &song)
{
    // Cover bytes of the song itself (tags read from a streamed file) come first. They may be
    // filled in later; the key follows them so a new cover is seen.
    const bool hasBytes = song.artworkData() && !song.artworkData()->isEmpty();
    if (song.isImported() && !hasBytes) {
        const QString key = QStringLiteral("%1:cover:%2").arg(song.id(), song.artworkRevision());
        // Once the key is stored or failed, fromBytes answers from its collections, so the side
        // file is not read again at each refresh.
        if (m_files.contains(key) || m_failed.contains(key))
            return fromBytes(key, QByteArray());
        const std::optional<QUrl> file = m_importedLookup ? m_importedLookup(song) : std::nullopt;
        return fromBytes(key, file ? readLocalFile(*file) : QByteArray());
    }
    if (hasBytes) {
        // The key hashes the bytes, so new cover bytes for the same id get a new key and are
        // stored afresh; for example, id "a" with hash 42 keys as "a:42".
        const QByteArray bytes = song.artworkData().value_or(QByteArray());
        return fromBytes(QStringLiteral("%1:%2").arg(song.id()).arg(qHash(bytes)), bytes);
    }
    // All other songs are keyed by their id alone.
    const QString &key = song.id();
    if (const auto found = m_files.constFind(key); found != m_files.constEnd())
        return *found;
    if (m_failed.contains(key) || m_inFlight.contains(key))
        return std::nullopt;
    if (!song.artworkURL()) {
        loadFromLibrary(song);
        return std::nullopt;
    }
    const QUrl &address = *song.artworkURL();
    // A local cover address is read at once, like the other byte sources, rather than downloaded.
    if (address.isLocalFile())
        return fromBytes(key, readLocalFile(address));
    download(key, address, StatusRule::MustSucceed);
    return std::nullopt;
}

std::optional<QUrl> NowPlayingArtworkLoader::artworkFor(const OnlineSong &song, const std::optional<QUrl> &coverAddress)
{
    const QString key = keyOf(song);
    if (const auto found = m_files.constFind(key); found != m_files.constEnd())
        return *found;
    // Without a cover address, nothing is recorded as failed, so a later call that has an address
    // can still start the download.
    if (coverAddress && !m_failed.contains(key) && !m_inFlight.contains(key))
        download(key, *coverAddress, StatusRule::Ignored);
    return std::nullopt;
}

std::optional<QUrl> NowPlayingArtworkLoader::fromBytes(const QString &key, const QByteArray &bytes)
{
    if (const auto found = m_files.constFind(key); found != m_files.constEnd())
        return *found;
    if (m_failed.contains(key))
        return std::nullopt;
    // A failed key is recorded so the same bytes are not decoded again at every refresh.
    const std::optional<QUrl> file = storeImage(key, bytes);
    if (!file)
        m_failed.insert(key);
    return file;
}

void NowPlayingArtworkLoader::loadFromLibrary(const Song &song)
{
    const QString key = song.id();
    if (!m_libraryLookup) {
        m_failed.insert(key);
        return;
    }
    // Marked in flight before the pool task starts, so refreshes during the render return nothing
    // instead of starting another render.
    m_inFlight.insert(key);
    const QString audioPath = song.assetURL() && song.assetURL()->isLocalFile() ? song.assetURL()->toLocalFile() : QString();
    // The audio file's modification time in milliseconds; a changed file yields a new path, so an
    // older stored PNG is not reused. It is empty when the song has no local file.
    const QString stamp = audioPath.isEmpty() ? QString() : QString::number(QFileInfo(audioPath).lastModified().toMSecsSinceEpoch());
    // The name is the SHA-256 hex of "library:<id>:<stamp>" plus ".png", so it is the same in
    // every run; if the file already exists, the pool task uses it without rendering.
    const QString path = QDir(m_cacheDirectory)
                             .filePath(QString::fromLatin1(QCryptographicHash::hash((QStringLiteral("library:") + key + QLatin1Char(':') + stamp).toUtf8(),
                                                                                    QCryptographicHash::Sha256)
                                                               .toHex())
                                       + QStringLiteral(".png"));
    // The album lookup runs here on the main thread; only its result goes into the pool task.
    std::shared_ptr<const MediaItemArtwork> albumArtwork = m_albumLookup ? m_albumLookup(song) : nullptr;
    // Everything is captured by value, so the pool task reads none of the loader's members.
    const auto store = [lookup = m_libraryLookup, song, albumArtwork, path, directory = m_cacheDirectory] {
        std::optional<QUrl> file;
        if (QFileInfo(path).isFile()) {
            file = QUrl::fromLocalFile(path);
        } else {
            std::optional<QImage> image = lookup(song);
            // Album artwork is used when the library has no image or only a null one.
            if ((!image || image->isNull()) && albumArtwork)
                image = albumArtwork->image(QSizeF());
            if (image && !image->isNull()) {
                // For example, 1024×768 becomes 512×384 with the aspect ratio kept; images within
                // 512 pixels are left as they are.
                if (image->width() > kLibraryCoverSide || image->height() > kLibraryCoverSide)
                    *image = image->scaled(kLibraryCoverSide, kLibraryCoverSide, Qt::KeepAspectRatio,
                                           Qt::SmoothTransformation);
                QByteArray png;
                QBuffer out(&png);
                out.open(QIODevice::WriteOnly);
                // A failure to create the directory, encode the PNG or write the file leaves file
                // empty, so the key ends up in m_failed.
                if (AppPaths::ensureDirectory(directory) && image->save(&out, "PNG")
                    && StoredFileWriter::writeFile(path, png, QStringLiteral("封面缓存")))
                    file = QUrl::fromLocalFile(path);
            }
        }
        return file;
    };
    PoolTask::run(this, store, [this, key](const std::optional<QUrl> &file) { onLibraryCoverStored(key, file); });
}

void NowPlayingArtworkLoader::onLibraryCoverStored(const QString &key, const std::optional<QUrl> &file)
{
    m_inFlight.remove(key);
    if (!file) {
        m_failed.insert(key);
        return;
    }
    m_files.insert(key, *file);
    emit artworkReady(key, *file);
}

void NowPlayingArtworkLoader::download(const QString &key, const QUrl &address, StatusRule statusRule)
{
    // Any scheme other than HTTP or HTTPS fails at once, with no request made.
    if (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")) {
        m_failed.insert(key);
        return;
    }
    m_inFlight.insert(key);
    const RequestPolicy policy = RequestPolicy::picture();
    QNetworkReply *reply = m_network.get(policy.request(address));
    // Aborting when the received bytes pass the picture policy's limit ends the reply with an
    // error.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, policy](qint64 received, qint64) {
        if (policy.isTooLarge(received))
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, key, statusRule] { onDownloaded(reply, key, statusRule); });
}

void NowPlayingArtworkLoader::onDownloaded(QNetworkReply *reply, const QString &key, StatusRule statusRule)
{
    // The reply is deleted later because this runs from its own finished signal.
    reply->deleteLater();
    m_inFlight.remove(key);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // For example, a 404 fails under MustSucceed but is accepted under Ignored.
    const bool statusOk = statusRule == StatusRule::Ignored || (status >= 200 && status <= 299);
    // The catalogue's cover reply counts by its body alone: an error status with an image is used.
    const bool transferred = reply->error() == QNetworkReply::NoError || (statusRule == StatusRule::Ignored && status > 0);
    if (!transferred && statusRule == StatusRule::Ignored)
        qCInfo(lcPlayer).noquote() << QStringLiteral("Failed to load online artwork: ")
                + QString(reply->errorString())
                      .replace(reply->url().toString(), AddressRedaction::forDisplay(reply->url()));
    const std::optional<QUrl> file = transferred && statusOk ? storeImage(key, reply->readAll()) : std::nullopt;
    if (!file) {
        m_failed.insert(key);
        return;
    }
    emit artworkReady(key, *file);
}

std::optional<QUrl> NowPlayingArtworkLoader::storeImage(const QString &key, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    // The desktop tells the picture's kind by the file's extension, so it comes from the bytes.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is detected from the content, so PNG bytes served from a ".jpg" address are
    // stored as ".png".
    const QByteArray format = QImageReader::imageFormat(&buffer);
    // A bounded decode confirms the bytes really form an image before anything is written.
    if (format.isEmpty() || BoundedImageReader::decode(bytes, QSize(kLibraryCoverSide, kLibraryCoverSide)).image.isNull())
        return std::nullopt;
    if (!AppPaths::ensureDirectory(m_cacheDirectory))
        return std::nullopt;
    // The file is named by a SHA-256 of the key, so no server address appears in its name.
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
    const QString path = QDir(m_cacheDirectory).filePath(digest + QLatin1Char('.') + QString::fromLatin1(format));
    if (!StoredFileWriter::writeFile(path, bytes, QStringLiteral("封面缓存")))
        return std::nullopt;
    const QUrl url = QUrl::fromLocalFile(path);
    // Recorded here so every later call for the key answers from m_files.
    m_files.insert(key, url);
    return url;
}
