#include "services/backend/BackendClient.h"

#include "platform/NetworkErrorText.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <memory>

namespace {

QNetworkRequest backendRequest(const QUrl &address, std::chrono::milliseconds timeout)
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // The backend is https only: a redirect may not lead to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(int(timeout.count()));
    return request;
}

} // namespace

BackendClient::BackendClient(QNetworkAccessManager &network, std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_timeout(timeout)
{
}

BackendClient &BackendClient::shared()
{
    static QNetworkAccessManager *network = new QNetworkAccessManager();
    static BackendClient client(*network);
    return client;
}

void BackendClient::get(const QUrl &address, Done done)
{
    watch(m_network.get(backendRequest(address, m_timeout)), std::move(done));
}

void BackendClient::post(const QUrl &address, const QJsonObject &body, Done done)
{
    QNetworkRequest request = backendRequest(address, m_timeout);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    watch(m_network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)), std::move(done));
}

void BackendClient::watch(QNetworkReply *reply, Done done)
{
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge](qint64 received, qint64) {
        if (received > kMaximumReplySize && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [reply, tooLarge, done = std::move(done)] {
        reply->deleteLater();
        BackendReply result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (*tooLarge) {
            result.transportFailed = true;
            result.transportError = QStringLiteral("服务器的回应过大");
        } else if (reply->error() != QNetworkReply::NoError && result.status == 0) {
            result.transportFailed = true;
            result.transportError = NetworkErrorText::text(reply->error());
        } else if (result.status == 200) {
            result.body = reply->readAll();
        }
        if (done)
            done(result);
    });
}
