/*
 * Runs one GET and gathers its reply into an Outcome. The fetch takes the reply as a child and
 * follows its signals: redirects are vetted, declared and received sizes are held to the limit,
 * and timers bound idle and total time. Every end goes through complete(), which empties the
 * stored completion first, so each handler that later finds it empty does nothing and the
 * completion runs at most once.
 */
#include "services/online/OnlineApiFetch.h"

#include "platform/NetworkErrorText.h"
#include "platform/RequestPolicy.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

bool isWebAddress(const QUrl &address)
{
    return address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https");
}

// A reply larger than any this client reads.
QString tooLargeText()
{
    return QStringLiteral("服务器的回复过大");
}

// An API call whose redirects are each checked to stay on the web; the fetch keeps its own time
// (idle and total), so the request has no stall limit of its own.
RequestPolicy policyFor(const OnlineApiFetch::Limits &limits)
{
    RequestPolicy policy = RequestPolicy::apiCall(std::chrono::milliseconds(0), limits.maxBodyBytes);
    policy.redirects = RequestPolicy::Redirects::askEachTime;
    return policy;
}

} // namespace

QPointer<OnlineApiFetch> OnlineApiFetch::start(QNetworkAccessManager &network, const QUrl &address,
                                               const Limits &limits, QObject *owner, Completion completion)
{
    QNetworkReply *reply = network.get(policyFor(limits).request(address));
    return new OnlineApiFetch(reply, limits, owner, std::move(completion));
}

OnlineApiFetch::OnlineApiFetch(QNetworkReply *reply, const Limits &limits, QObject *owner, Completion completion)
    : QObject(owner)
    , m_reply(reply)
    , m_requested(reply->url())
    , m_limits(limits)
    , m_policy(policyFor(limits))
    , m_completion(std::move(completion))
{
    m_reply->setParent(this);
    // Approves a redirect to http or https by emitting redirectAllowed on the reply; any other
    // scheme ends the fetch as a failure.
    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl &target) {
        if (isWebAddress(target))
            emit m_reply->redirectAllowed();
        else
            fail(NetworkErrorText::text(QNetworkReply::ProtocolUnknownError));
    });
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        // Once the reply's address differs from the one requested, the fetch ends at these headers
        // with whatever body has arrived, and the redirected address is the answer.
        if (m_limits.endAtHeadersAfterRedirect && m_reply->url() != m_requested) {
            deliverReply();
            return;
        }
        // A declared length over the limit fails before any of the body is read.
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && m_policy.isTooLarge(length.toLongLong()))
            fail(tooLargeText());
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &OnlineApiFetch::onData);
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        // Bytes still buffered are read first, so the delivered body is whole and its size has
        // been checked.
        onData();
        if (m_reply->error() != QNetworkReply::NoError
            && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull()) {
            fail(NetworkErrorText::text(*m_reply));
            return;
        }
        // An HTTP error status is a reply like any other: its body is what the server said.
        deliverReply();
    });

    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(m_limits.idleTimeout);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] { fail(NetworkErrorText::text(QNetworkReply::TimeoutError)); });
    // Each bit of progress restarts the idle timer, so a slow but steady reply meets only the
    // total limit.
    connect(m_reply, &QNetworkReply::downloadProgress, &m_idleTimer, qOverload<>(&QTimer::start));
    m_idleTimer.start();
    if (m_limits.totalTimeout) {
        m_totalTimer.setSingleShot(true);
        m_totalTimer.setInterval(*m_limits.totalTimeout);
        connect(&m_totalTimer, &QTimer::timeout, this,
                [this] { fail(NetworkErrorText::text(QNetworkReply::TimeoutError)); });
        m_totalTimer.start();
    }
}

void OnlineApiFetch::onData()
{
    if (!m_completion)
        return;
    // The size is checked before reading, counting what is kept plus what waits, so an oversized
    // body is never copied in.
    if (m_policy.isTooLarge(m_body.size() + m_reply->bytesAvailable())) {
        fail(tooLargeText());
        return;
    }
    m_body += m_reply->readAll();
}

OnlineApiFetch::~OnlineApiFetch()
{
    // The reply is a child, deleted only by the base destructor after this object's members are
    // gone, so its signals are cut first.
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
    // The completion is taken out before cancel(), which would discard it, and runs last, after
    // the reply is disconnected and aborted.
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
