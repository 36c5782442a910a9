#include "platform/images/RemoteImageProvider.h"

#include "platform/RequestPolicy.h"
#include "platform/images/BoundedImageReader.h"
#include "platform/images/RememberedEntries.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

RememberedEntries<QUrl> &addressBook()
{
    // At most 4096 addresses are remembered; the oldest is forgotten first, and its row then gets
    // an empty picture until sourceFor is called again.
    static RememberedEntries<QUrl> book(4096);
    return book;
}

// What the response and the download share: the download may end after the engine dropped the
// response, so the response says when it is gone.
struct ResponseState
{
    // Recursive: a handler of finished() on the downloading thread may ask for the picture.
    QRecursiveMutex mutex;
    // Set by the response's constructor and cleared in its destructor under the mutex, so finish
    // checks it and emits in one step.
    QQuickImageResponse *response = nullptr; // cleared when the response is destroyed
    QImage image;
};

class RemoteImageResponse : public QQuickImageResponse
{
public:
    explicit RemoteImageResponse(std::shared_ptr<ResponseState> state)
        : m_state(std::move(state))
    {
        m_state->response = this;
    }
    ~RemoteImageResponse() override
    {
        const QMutexLocker lock(&m_state->mutex);
        m_state->response = nullptr;
    }

    QQuickTextureFactory *textureFactory() const override
    {
        const QMutexLocker lock(&m_state->mutex);
        return QQuickTextureFactory::textureFactoryForImage(m_state->image);
    }

private:
    std::shared_ptr<ResponseState> m_state;
};

// Stores the picture even when no response is waiting; a destroyed response is simply not
// signalled.
void finish(const std::shared_ptr<ResponseState> &state, QImage image)
{
    const QMutexLocker lock(&state->mutex);
    state->image = std::move(image);
    if (state->response)
        emit state->response->finished();
}

} // namespace

RemoteImageProvider::RemoteImageProvider(QNetworkAccessManager &network)
    : m_network(network)
{
}

QQuickImageResponse *RemoteImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto state = std::make_shared<ResponseState>();
    auto *response = new RemoteImageResponse(state);
    // A digest this run never handed out yields nothing, and the response finishes with an empty
    // picture.
    const std::optional<QUrl> address = addressFor(id);
    QNetworkAccessManager *network = &m_network;
    // The request is made on the thread that owns the network manager, because
    // QNetworkAccessManager must be used from its own thread.
    QMetaObject::invokeMethod(network, [network, state, address, requestedSize] {
        if (!address) {
            finish(state, QImage());
            return;
        }
        const RequestPolicy policy = RequestPolicy::picture();
        QNetworkReply *reply = network->get(policy.request(*address));
        // The transfer is aborted as soon as the received bytes pass the picture policy's limit;
        // the abort then ends as an error in the finished handler.
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, policy](qint64 received, qint64) {
            if (policy.isTooLarge(received))
                reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, state, requestedSize] {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // A transport error, or a status outside 200–299 such as a 404 page, gives an empty
            // picture instead of decoding the body.
            if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
                finish(state, QImage());
                return;
            }
            // Decoded at the asked size under the bounded decoder's cover pixel cap; an
            // undecodable body gives a null image.
            finish(state, BoundedImageReader::decode(reply->readAll(), requestedSize).image);
        });
    }, Qt::QueuedConnection);
    return response;
}

QUrl RemoteImageProvider::sourceFor(const QUrl &address)
{
    const QString scheme = address.scheme();
    // Addresses that are not http or https are returned unchanged and never remembered.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return address;
    // The digest depends only on the encoded address, so the same address always gets the same key
    // and reuses its first entry.
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(address.toEncoded(), QCryptographicHash::Sha256).toHex());
    addressBook().remember(key, address);
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(providerId), key));
}

std::optional<QUrl> RemoteImageProvider::addressFor(const QString &key)
{
    return addressBook().find(key);
}
