#include "services/online/OnlineApiFetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

bool isWebAddress(const QUrl &address)
{
    return address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https");
}

// Until the shared table of network error texts lands, the few this client meets.
QString errorText(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::TimeoutError:
        return QStringLiteral("请求超时");
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("服务器拒绝了连接");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("找不到服务器");
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("不支持的协议");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("安全连接失败");
    default:
        return QStringLiteral("网络错误");
    }
}

} // namespace

QPointer<OnlineApiFetch> OnlineApiFetch::start(QNetworkAccessManager &network, const QUrl &address,
                                               const Limits &limits, QObject *owner, Completion completion)
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = network.get(request);
    return new OnlineApiFetch(reply, limits, owner, std::move(completion));
}

OnlineApiFetch::OnlineApiFetch(QNetworkReply *reply, const Limits &limits, QObject *owner, Completion completion)
    : QObject(owner)
    , m_reply(reply)
    , m_requested(reply->url())
    , m_limits(limits)
    , m_completion(std::move(completion))
{
    m_reply->setParent(this);
    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl &target) {
        if (isWebAddress(target))
            emit m_reply->redirectAllowed();
        else
            fail(errorText(QNetworkReply::ProtocolUnknownError));
    });
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (m_limits.endAtHeadersAfterRedirect && m_reply->url() != m_requested) {
            deliverReply();
            return;
        }
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_limits.maxBodyBytes)
            fail(QStringLiteral("服务器的回复过大"));
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &OnlineApiFetch::onData);
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        onData();
        if (m_reply->error() != QNetworkReply::NoError
            && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull()) {
            fail(errorText(m_reply->error()));
            return;
        }
        // An HTTP error status is a reply like any other: its body is what the server said.
        deliverReply();
    });

    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(m_limits.idleTimeout);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] { fail(errorText(QNetworkReply::TimeoutError)); });
    connect(m_reply, &QNetworkReply::downloadProgress, &m_idleTimer, qOverload<>(&QTimer::start));
    m_idleTimer.start();
    if (m_limits.totalTimeout) {
        m_totalTimer.setSingleShot(true);
        m_totalTimer.setInterval(*m_limits.totalTimeout);
        connect(&m_totalTimer, &QTimer::timeout, this,
                [this] { fail(errorText(QNetworkReply::TimeoutError)); });
        m_totalTimer.start();
    }
}

void OnlineApiFetch::onData()
{
    if (!m_completion)
        return;
    if (m_body.size() + m_reply->bytesAvailable() > m_limits.maxBodyBytes) {
        fail(QStringLiteral("服务器的回复过大"));
        return;
    }
    m_body += m_reply->readAll();
}

OnlineApiFetch::~OnlineApiFetch()
{
    m_reply->disconnect();
}

void OnlineApiFetch::deliverReply()
{
    if (!m_completion)
        return;
    Outcome outcome;
    outcome.body = m_body;
    outcome.httpStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    outcome.finalAddress = m_reply->url();
    complete(outcome);
}

void OnlineApiFetch::fail(const QString &error)
{
    if (!m_completion)
        return;
    Outcome outcome;
    outcome.error = error;
    outcome.finalAddress = m_reply->url();
    complete(outcome);
}

void OnlineApiFetch::complete(const Outcome &outcome)
{
    const Completion completion = std::exchange(m_completion, {});
    cancel();
    completion(outcome);
}

void OnlineApiFetch::cancel()
{
    m_completion = {};
    m_idleTimer.stop();
    m_totalTimer.stop();
    m_reply->disconnect();
    m_reply->abort();
    deleteLater();
}
