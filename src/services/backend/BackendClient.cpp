/*
 * Sends backend GET and POST requests through the given network manager under one request policy,
 * and watch turns each network reply into a BackendReply for the caller's callback.
 */
#include "services/backend/BackendClient.h"

#include "platform/NetworkErrorText.h"
#include "platform/SharedInstance.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <memory>

namespace {

// The backend is https only: a redirect may not lead to plain http (an API call's rule). It keeps
// no session: no cookies, no credentials from an earlier challenge.
RequestPolicy backendPolicy(std::chrono::milliseconds timeout)
{
    RequestPolicy policy = RequestPolicy::apiCall(timeout);
    policy.usesCookies = false;
    policy.reusesAuthentication = false;
    return policy;
}

} // namespace

BackendClient::BackendClient(QNetworkAccessManager &network, std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_policy(backendPolicy(timeout))
{
}

BackendClient &BackendClient::shared()
{
    return SharedInstance<BackendClient>::current();
}

void BackendClient::get(const QUrl &address, Done done)
{
    watch(m_network.get(m_policy.request(address)), std::move(done));
}

void BackendClient::post(const QUrl &address, const QJsonObject &body, Done done)
{
    QNetworkRequest request = m_policy.request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    watch(m_network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)), std::move(done));
}

void BackendClient::watch(QNetworkReply *reply, Done done)
{
    // Shared by both connections: the progress handler sets it when aborting, and the finished
    // handler reads it so the abort shows as a too-large reply rather than as a network error.
    auto tooLarge = std::make_shared<bool>(false);
    // The reply is the context object, so this connection ends with the reply; the flag check
    // makes the abort happen only once.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge, policy = m_policy](qint64 received, qint64) {
        if (policy.isTooLarge(received) && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [reply, tooLarge, done = std::move(done)] {
        // Deleted later, so the reply stays readable through the rest of this handler.
        reply->deleteLater();
        BackendReply result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (*tooLarge) {
            result.transportFailed = true;
            result.transportError = QStringLiteral("服务器的回应过大");
        } else if (reply->error() != QNetworkReply::NoError && result.status == 0) {
            result.transportFailed = true;
            result.transportError = NetworkErrorText::text(*reply);
        } else if (result.status == 200) {
            result.body = reply->readAll();
        }
        if (done)
            done(result);
    });
}
