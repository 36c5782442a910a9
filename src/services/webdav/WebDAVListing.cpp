/*
 * Runs one PROPFIND listing for a folder over the shared HttpSession and hands the parsed entries
 * to the callback given to start(). send() issues the request with the current Authorization
 * value. exchangeFinished() reads the outcome and either ends with an error, follows a same-origin
 * redirect, answers one Digest challenge by sending again, or passes a 2xx body to parse(), which
 * reads it on the thread pool. Every ending goes through finish(), which stops the deadline timer
 * and calls done at most once; the timeout and the destructor cancel the exchange in flight
 * through dropExchange().
 */
#include "services/webdav/WebDAVListing.h"

#include "platform/AddressRedaction.h"
#include "platform/LogCategories.h"
#include "platform/NetworkErrorText.h"
#include "platform/PoolTask.h"
#include "services/webdav/DigestAuthorization.h"
#include "services/webdav/WebDAVXMLParser.h"

#include <QDebug>
#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

namespace {

// Built once, and it asks only for the five properties the parser reads from each entry.
const QByteArray &propfindBody()
{
    static const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
                                   "<D:propfind xmlns:D=\"DAV:\">\n"
                                   "    <D:prop>\n"
                                   "        <D:displayname/>\n"
                                   "        <D:getcontentlength/>\n"
                                   "        <D:getcontenttype/>\n"
                                   "        <D:getlastmodified/>\n"
                                   "        <D:resourcetype/>\n"
                                   "    </D:prop>\n"
                                   "</D:propfind>";
    return body;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == u"https"_s ? 443 : 80) == b.port(b.scheme() == u"https"_s ? 443 : 80);
}

bool isRedirect(int status)
{
    // Other 3xx codes, such as 300 or 304, are not followed and end as a status error below.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The first characters of the reply for the log, when they are UTF-8.
std::optional<QString> preview(const QByteArray &body)
{
    // Stateful: a character cut at the end of the slice is no error.
    QStringDecoder utf8(QStringDecoder::Utf8);
    // At most 2000 bytes are decoded and 500 characters kept; a body that is not UTF-8 logs no
    // preview.
    const QString text = utf8.decode(QByteArrayView(body).first(std::min<qsizetype>(body.size(), 2000)));
    if (utf8.hasError())
        return std::nullopt;
    return text.left(500);
}

} // namespace

WebDAVListing::WebDAVListing(HttpSession &session, Request request, QObject *parent)
    : QObject(parent)
    , m_session(&session)
    , m_request(std::move(request))
    , m_authorization(basicAuthorization())
{
    // One deadline covers the whole listing, including redirects, the Digest resend and parsing;
    // it is started once, in start().
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        qCInfo(lcWebDAV).noquote() << u"⚠️ WebDAV: 目录列表在时限内未读完 - "_s + AddressRedaction::forDisplay(m_request.address);
        // A parse still running on the pool finishes later, but finish() has already cleared
        // m_done, so its result is dropped.
        dropExchange();
        finish(PropfindResult{WebDAVError::networkError(u"读取目录超时"_s), {}, {}});
    });
}

WebDAVListing::~WebDAVListing()
{
    dropExchange();
}

void WebDAVListing::start(std::function<void(PropfindResult)> done)
{
    m_done = std::move(done);
    m_deadline.start(m_request.deadline);
    send(m_request.address);
}

QByteArray WebDAVListing::basicAuthorization() const
{
    // Built from the request's own credentials; "u:p" gives "Basic dTpw".
    return "Basic " + (m_request.username + u':' + m_request.password).toUtf8().toBase64();
}

void WebDAVListing::send(const QUrl &address)
{
    // Redirects are followed here, where the method and the origin are kept in hand; challenges
    // are answered here too, with this listing's own credentials only.
    m_exchange = m_session->send(HttpSession::Request{"PROPFIND",
                                                     address,
                                                     {{"User-Agent", "Mozilla/5.0"},
                                                      {"Depth", "1"},
                                                      {"Content-Type", "application/xml"},
                                                      {"Authorization", m_authorization}},
                                                     propfindBody()},
                                [this, address](HttpSession::Outcome outcome) {
                                    // Cleared before handling the outcome, so dropExchange does
                                    // not cancel an exchange that has ended, and a send() made
                                    // from exchangeFinished stores its new id.
                                    m_exchange = 0;
                                    exchangeFinished(address, std::move(outcome));
                                });
}

void WebDAVListing::exchangeFinished(const QUrl &address, HttpSession::Outcome outcome)
{
    // A reply cut off at the session's size cap is reported as a parse error, not as a network
    // error.
    if (outcome.tooLarge) {
        finish(PropfindResult{WebDAVError::of(WebDAVError::Kind::ParseError), {}, {}});
        return;
    }
    if (outcome.error != QNetworkReply::NoError) {
        // A proxy's refusal is reported by its status when there is one, before the generic
        // network text.
        const QString reason = outcome.proxyStatus != 0 ? NetworkErrorText::proxyStatusText(outcome.proxyStatus)
                                                        : NetworkErrorText::text(outcome.error);
        finish(PropfindResult{WebDAVError::networkError(reason), {}, {}});
        return;
    }
    const int status = outcome.status;
    if (isRedirect(status)) {
        // A relative Location resolves against the address that answered. The check is against the
        // first address, so a chain of redirects cannot drift to another origin, and the eleventh
        // redirect is refused.
        const QUrl target = address.resolved(QUrl::fromEncoded(outcome.value("Location")));
        if (!target.isValid() || !sameOrigin(target, m_request.address) || ++m_redirects > kMaxRedirects) {
            finish(PropfindResult{WebDAVError::networkError(u"服务器把请求转到了另一个地址，已拒绝"_s), {}, {}});
            return;
        }
        // A Digest answer is made for one address; the new one is asked afresh.
        m_authorization = basicAuthorization();
        // The new address may get its own single Digest answer.
        m_digestSent = false;
        send(target);
        return;
    }
    // A 401 after the Digest answer, or a challenge that cannot be answered, ends below as a
    // status error.
    if (status == 401 && !m_digestSent) {
        // The address is on our origin: the first one, or a redirect we allowed.
        if (const std::optional<QByteArray> digest = DigestAuthorization::answer(
                outcome.value("WWW-Authenticate"), "PROPFIND",
                address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority), m_request.username,
                m_request.password)) {
            m_digestSent = true;
            m_authorization = *digest;
            send(address);
            return;
        }
    }
    qCInfo(lcWebDAV).noquote() << u"📡 WebDAV PROPFIND: "_s + AddressRedaction::forDisplay(address);
    qCInfo(lcWebDAV).noquote() << u"📡 HTTP Status: %1"_s.arg(status);
    qCInfo(lcWebDAV).noquote() << u"📡 Response size: %1 bytes"_s.arg(outcome.body.size());
    // 207 Multi-Status, the usual PROPFIND answer, falls within this range.
    if (status < 200 || status > 299) {
        finish(PropfindResult{WebDAVError::forStatus(status), {}, {}});
        return;
    }
    if (outcome.body.isEmpty()) {
        qCInfo(lcWebDAV).noquote() << u"⚠️ WebDAV: 响应为空"_s;
        finish(PropfindResult{WebDAVError::of(WebDAVError::Kind::ParseError), {}, {}});
        return;
    }
    parse(address, std::move(outcome.body));
}

void WebDAVListing::parse(const QUrl &address, QByteArray body)
{
    // The address that answered, after any redirects, is kept as the base that the result reports.
    m_listedURL = address;
    // The task captures only the address and the body, not this, so it reads nothing of the
    // listing's state off the main thread.
    const auto read = [address, body = std::move(body)] {
        if (const std::optional<QString> text = preview(body))
            qCInfo(lcWebDAV).noquote() << u"📡 Response preview: "_s + *text;
        WebDAVXMLParser parser(body, address);
        Parsed parsed;
        parsed.files = parser.parse();
        parsed.isListing = parser.isMultistatus();
        return parsed;
    };
    PoolTask::run(this, read, [this](Parsed parsed) {
        qCInfo(lcWebDAV).noquote() << u"📡 Parsed %1 items"_s.arg(parsed.files.size());
        // A body that is not a multistatus answer is a parse error, whatever entries were read
        // from it.
        if (!parsed.isListing) {
            finish(PropfindResult{WebDAVError::of(WebDAVError::Kind::ParseError), {}, {}});
            return;
        }
        finish(PropfindResult{std::nullopt, std::move(parsed.files), m_listedURL});
    });
}

void WebDAVListing::finish(PropfindResult result)
{
    m_deadline.stop();
    // Taking m_done out means a second finish(), such as a timeout followed by a late parse
    // result, calls nobody.
    if (auto done = std::exchange(m_done, nullptr))
        done(std::move(result));
}

void WebDAVListing::dropExchange()
{
    // The session is held by QPointer and may already be gone; only a nonzero id is cancelled.
    if (const quint64 exchange = std::exchange(m_exchange, 0); exchange && m_session)
        m_session->cancel(exchange);
}
