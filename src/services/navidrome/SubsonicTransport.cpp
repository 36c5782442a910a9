/*
 * Runs one GET per call through the shared network access manager and ends it with either the body
 * or a failure text. Each reply is tracked in m_replies until it ends. A single finish closure,
 * guarded by a shared flag, can be reached from the whole-request timer, the size checks on
 * headers and progress, or the finished signal. The destructor aborts every reply still tracked
 * after cutting its signals to this object, so no completion runs once the transport is gone.
 */
#include "services/navidrome/SubsonicTransport.h"

#include "platform/NetworkErrorText.h"
#include "platform/RequestPolicy.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

QString tooLargeText()
{
    return u"服务器返回的数据过大"_s;
}

} // namespace

SubsonicTransport::SubsonicTransport(QNetworkAccessManager &network, Timeouts timeouts, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_timeouts(timeouts)
{
}

SubsonicTransport::~SubsonicTransport()
{
    // Signals are cut first so the finished signal raised by abort cannot reach a finish closure
    // during destruction.
    for (QNetworkReply *reply : std::as_const(m_replies)) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void SubsonicTransport::get(const QUrl &address, const QString &httpFailureText, Completion completion)
{
    // The no-byte time-out goes to the request policy; only the whole-request limit is kept by the
    // timer below.
    const RequestPolicy policy = RequestPolicy::apiCall(m_timeouts.request);
    QNetworkReply *reply = m_network.get(policy.request(address));
    m_replies.insert(reply);

    // The reply is finished at most once; whoever comes first (finished, too large, the whole
    // time-out) reports and the rest is ignored.
    auto done = std::make_shared<bool>(false);
    // Each connection holds its own copy of this closure; the flag is shared through the pointer,
    // so the copies agree on whether the reply already ended.
    auto finish = [this, reply, done, completion](const NavidromeOutcome<QByteArray> &outcome) {
        if (*done)
            return;
        *done = true;
        m_replies.remove(reply);
        reply->disconnect(this);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
        completion(outcome);
    };

    // Parenting the timer to the reply deletes it along with the reply, so a request that has
    // ended leaves no timer to fire.
    auto *resourceTimer = new QTimer(reply);
    resourceTimer->setSingleShot(true);
    connect(resourceTimer, &QTimer::timeout, this, [finish] {
        finish(NavidromeServiceError(NetworkErrorText::text(QNetworkReply::TimeoutError)));
    });
    resourceTimer->start(m_timeouts.resource);

    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, policy, finish] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Content-Length lets an oversize body fail before its bytes arrive; the progress check
        // below covers replies that lack the header.
        if (length.isValid() && policy.isTooLarge(length.toLongLong()))
            finish(NavidromeServiceError(tooLargeText()));
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [policy, finish](qint64 received, qint64) {
        if (policy.isTooLarge(received))
            finish(NavidromeServiceError(tooLargeText()));
    });
    connect(reply, &QNetworkReply::finished, this, [reply, finish, httpFailureText] {
        // No HTTP status means no answer arrived (lookup, TLS, refused or aborted), so the
        // transport's own error text is used.
        if (reply->error() != QNetworkReply::NoError
            && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull()) {
            finish(NavidromeServiceError(NetworkErrorText::text(*reply)));
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A status such as 404 or 500 reports the caller's text and leaves the body unread.
        if (status < 200 || status > 299) {
            finish(NavidromeServiceError(httpFailureText));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            // The status was fine but the body broke off on the way.
            finish(NavidromeServiceError(NetworkErrorText::text(*reply)));
            return;
        }
        finish(reply->readAll());
    });
}
