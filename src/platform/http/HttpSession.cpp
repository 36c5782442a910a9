#include "platform/http/HttpSession.h"

#include "platform/DesktopProxy.h"

#include <QByteArrayList>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>

#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The error QNetworkAccessManager reports for the same failure of its connection.
QNetworkReply::NetworkError networkError(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QNetworkReply::HostNotFoundError;
    case CURLE_COULDNT_CONNECT:
        return QNetworkReply::ConnectionRefusedError;
    case CURLE_OPERATION_TIMEDOUT:
        return QNetworkReply::TimeoutError;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return QNetworkReply::SslHandshakeFailedError;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QNetworkReply::ProxyNotFoundError;
    case CURLE_PROXY:
        return QNetworkReply::UnknownProxyError;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return QNetworkReply::RemoteHostClosedError;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL: // an answer that is no HTTP (HTTP/0.9 is refused)
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_WRITE_ERROR: // our own callbacks refused the head
        return QNetworkReply::ProtocolFailure;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

// The proxy answered for the server with a status of its own.
void refusedByProxy(int status, HttpSession::Outcome &outcome)
{
    outcome.proxyStatus = status;
    outcome.error = status == 407 ? QNetworkReply::ProxyAuthenticationRequiredError
                                  : QNetworkReply::ProxyConnectionRefusedError;
}

// A failure that was the proxy's is told as one: the proxy was not there (the server is reached
// only through it), or it answered CONNECT with a refusal, which libcurl reports as a failed
// receive or connection, as it would the server's own.
void blameProxy(CURL *easy, CURLcode code, bool throughProxy, HttpSession::Outcome &outcome)
{
    long connectStatus = 0;
    curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
    if (connectStatus >= 300) {
        refusedByProxy(int(connectStatus), outcome);
    } else if (code == CURLE_COULDNT_CONNECT && throughProxy) {
        outcome.error = QNetworkReply::ProxyConnectionRefusedError;
    }
}

// The authorities Qt's default configuration adds (a test's own, say), as PEM for libcurl; the
// system's own are read by libcurl itself.
QByteArray trustedAuthorities()
{
    QByteArray pem;
    for (const QSslCertificate &certificate : QSslConfiguration::defaultConfiguration().caCertificates())
        pem += certificate.toPem();
    return pem;
}

// The proxy decision in libcurl's words. An empty address keeps libcurl from reading the proxy
// variables itself: the downloads of the same server take this decision too.
QByteArray curlProxyAddress(const QNetworkProxy &proxy)
{
    if (proxy.type() == QNetworkProxy::NoProxy)
        return QByteArray("");
    QUrl address;
    if (proxy.type() == QNetworkProxy::Socks5Proxy)
        address.setScheme(proxy.capabilities().testFlag(QNetworkProxy::HostNameLookupCapability) ? u"socks5h"_s : u"socks5"_s);
    else
        address.setScheme(u"http"_s);
    address.setHost(proxy.hostName());
    address.setPort(proxy.port());
    return address.toEncoded();
}

} // namespace

QByteArray HttpSession::Outcome::value(QByteArrayView name) const
{
    QByteArray joined;
    for (const auto &[fieldName, fieldValue] : fields) {
        if (fieldName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!joined.isEmpty())
            joined += ", ";
        joined += fieldValue;
    }
    return joined;
}

// The libcurl side: one multi handle and its connections, driven by a thread of its own. The
// session hands it requests and cancels through a locked queue and wakes it; results go back to
// the session's thread as queued calls.
class HttpSession::Worker
{
public:
    Worker(HttpSession *owner, const RequestPolicy &policy, QByteArray authorities);
    ~Worker();

    void add(quint64 id, Request request);
    void cancel(quint64 id);

private:
    struct Transfer
    {
        Worker *worker = nullptr;
        quint64 id = 0;
        CURL *easy = nullptr;
        curl_slist *fields = nullptr;
        QByteArray address;
        QByteArray requestBody;
        bool throughProxy = false;
        Outcome outcome;
        qsizetype headSize = 0;
        bool headTooLarge = false;
        // The body in the pieces it arrived in: a body that will pass the cap is never joined.
        QByteArrayList body;
        qint64 bodySize = 0;

        ~Transfer();
    };

    void run();
    void start(quint64 id, Request request);
    void complete(CURL *easy, CURLcode code);
    void drop(quint64 id);
    void post(quint64 id, Outcome outcome);
    static size_t headerArrived(char *data, size_t size, size_t count, void *transfer);
    static size_t bodyArrived(char *data, size_t size, size_t count, void *transfer);

    // Immutable after construction.
    HttpSession *const m_owner;
    const RequestPolicy m_policy;
    const QByteArray m_authorities;
    CURLM *const m_multi;
    CURLSH *const m_share;

    // Guarded by m_mutex: what the session asked for since the thread last looked.
    std::mutex m_mutex;
    std::vector<std::pair<quint64, Request>> m_toStart;
    std::vector<quint64> m_toCancel;
    bool m_stopping = false;

    // Worker thread only.
    std::unordered_map<quint64, std::unique_ptr<Transfer>> m_transfers;

    std::thread m_thread;
};

HttpSession::Worker::Transfer::~Transfer()
{
    if (easy)
        curl_easy_cleanup(easy);
    curl_slist_free_all(fields);
}

HttpSession::Worker::Worker(HttpSession *owner, const RequestPolicy &policy, QByteArray authorities)
    : m_owner(owner)
    , m_policy(policy)
    , m_authorities(std::move(authorities))
    , m_multi((initialiseCurlOnce(), curl_multi_init()))
    , m_share(curl_share_init())
{
    // Only the worker thread touches the share, so it needs no locks.
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    // curl keeps four idle connections per request still added: when a caller's requests come in
    // waves, the lulls between them would close the connections the next wave needs.
    curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, long(kMaxIdleConnections));
    m_thread = std::thread([this] { run(); });
}

HttpSession::Worker::~Worker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    curl_multi_wakeup(m_multi);
    m_thread.join();
    curl_multi_cleanup(m_multi);
    curl_share_cleanup(m_share);
}

void HttpSession::Worker::add(quint64 id, Request request)
{
    {
        std::lock_guard lock(m_mutex);
        m_toStart.emplace_back(id, std::move(request));
    }
    curl_multi_wakeup(m_multi);
}

void HttpSession::Worker::cancel(quint64 id)
{
    {
        std::lock_guard lock(m_mutex);
        m_toCancel.push_back(id);
    }
    curl_multi_wakeup(m_multi);
}

void HttpSession::Worker::run()
{
    for (;;) {
        std::vector<std::pair<quint64, Request>> toStart;
        std::vector<quint64> toCancel;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                break;
            toStart.swap(m_toStart);
            toCancel.swap(m_toCancel);
        }
        for (auto &[id, request] : toStart)
            start(id, std::move(request));
        for (const quint64 id : toCancel)
            drop(id);
        int running = 0;
        curl_multi_perform(m_multi, &running);
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
            if (message->msg == CURLMSG_DONE)
                complete(message->easy_handle, message->data.result);
        }
        curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
    }
    // Transfers still running end here; the connections close with the multi handle.
    while (!m_transfers.empty())
        drop(m_transfers.begin()->first);
}

void HttpSession::Worker::start(quint64 id, Request request)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->worker = this;
    transfer->id = id;
    transfer->easy = curl_easy_init();
    transfer->address = request.address.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    transfer->requestBody = std::move(request.body);
    for (const auto &[name, value] : std::as_const(request.fields))
        transfer->fields = curl_slist_append(transfer->fields, QByteArray(name + ": " + value).constData());
    // No "Expect: 100-continue" round trip before a body.
    transfer->fields = curl_slist_append(transfer->fields, "Expect:");

    CURL *easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, transfer->address.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // The path goes out as the caller encoded it ("." and ".." segments included).
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    const QNetworkProxy proxy = DesktopProxy::proxyFor(request.address);
    transfer->throughProxy = proxy.type() != QNetworkProxy::NoProxy;
    curl_easy_setopt(easy, CURLOPT_PROXY, curlProxyAddress(proxy).constData());
    if (!proxy.user().isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxy.user().toUtf8().constData());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxy.password().toUtf8().constData());
    }
    if (request.method != "GET")
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.constData());
    if (!transfer->requestBody.isEmpty() || request.method != "GET") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer->requestBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->requestBody.constData());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->fields);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Worker::headerArrived);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::bodyArrived);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_SHARE, m_share);
    // Where the server offers HTTP/2 (told in the TLS handshake), the requests of the session share
    // one connection. Plain http never multiplexes, and waiting there would hold every request
    // behind the first whenever the server closes its connections.
    if (request.address.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0)
        curl_easy_setopt(easy, CURLOPT_PIPEWAIT, 1L);
    if (!m_authorities.isEmpty()) {
        curl_blob blob{const_cast<char *>(m_authorities.constData()), size_t(m_authorities.size()), CURL_BLOB_NOCOPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (m_policy.stallTimeout.count() > 0) {
        const long seconds = long(std::max<qint64>(1, std::chrono::ceil<std::chrono::seconds>(m_policy.stallTimeout).count()));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(m_policy.stallTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, seconds);
    }
    if (m_policy.maxBytes > 0)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_policy.maxBytes));

    curl_multi_add_handle(m_multi, easy);
    m_transfers.emplace(id, std::move(transfer));
}

size_t HttpSession::Worker::headerArrived(char *data, size_t size, size_t count, void *userData)
{
    auto *transfer = static_cast<Transfer *>(userData);
    const QByteArrayView line(data, qsizetype(size * count));
    // Each line arrives whole and once, so the head is read in time linear in its size.
    if (line.startsWith("HTTP/")) {
        // A new response (after an interim 1xx one): only the last one's fields count.
        transfer->outcome.fields.clear();
        transfer->headSize = 0;
    }
    transfer->headSize += line.size();
    if (transfer->headSize > kMaxHeadSize) {
        transfer->headTooLarge = true;
        return 0;
    }
    const QByteArrayView text = line.trimmed();
    if (text.isEmpty() || line.startsWith("HTTP/"))
        return size * count;
    if (line.front() == ' ' || line.front() == '\t') {
        if (!transfer->outcome.fields.isEmpty())
            transfer->outcome.fields.last().second += ' ' + text.toByteArray();
        return size * count;
    }
    const qsizetype colon = text.indexOf(':');
    if (colon > 0)
        transfer->outcome.fields.append({text.first(colon).trimmed().toByteArray(), text.sliced(colon + 1).trimmed().toByteArray()});
    return size * count;
}

size_t HttpSession::Worker::bodyArrived(char *data, size_t size, size_t count, void *userData)
{
    auto *transfer = static_cast<Transfer *>(userData);
    const qsizetype length = qsizetype(size * count);
    const qint64 limit = transfer->worker->m_policy.maxBytes;
    if (limit > 0 && transfer->bodySize + length > limit) {
        transfer->outcome.tooLarge = true;
        transfer->body.clear();
        transfer->bodySize = 0;
        return 0;
    }
    transfer->body.append(QByteArray(data, length));
    transfer->bodySize += length;
    return size * count;
}

void HttpSession::Worker::complete(CURL *easy, CURLcode code)
{
    Transfer *transfer = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
    const quint64 id = transfer->id;
    Outcome outcome = std::move(transfer->outcome);
    if (code == CURLE_FILESIZE_EXCEEDED)
        outcome.tooLarge = true;
    if (outcome.tooLarge) {
        outcome = Outcome{QNetworkReply::NoError, true};
    } else if (code != CURLE_OK) {
        outcome = Outcome{transfer->headTooLarge ? QNetworkReply::ProtocolFailure : networkError(code)};
        blameProxy(easy, code, transfer->throughProxy, outcome);
    } else {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status == 407) {
            // Only a proxy asks for its own account: a plain "http" request's, answering for the
            // server it would not reach.
            refusedByProxy(int(status), outcome);
        } else {
            outcome.status = int(status);
            outcome.body = transfer->body.size() == 1 ? transfer->body.constFirst() : transfer->body.join();
        }
    }
    drop(id);
    post(id, std::move(outcome));
}

void HttpSession::Worker::drop(quint64 id)
{
    const auto found = m_transfers.find(id);
    if (found == m_transfers.end())
        return;
    curl_multi_remove_handle(m_multi, found->second->easy);
    m_transfers.erase(found);
}

void HttpSession::Worker::post(quint64 id, Outcome outcome)
{
    HttpSession *owner = m_owner;
    // The session outlives its worker thread: a call queued here runs, or is dropped with it.
    QMetaObject::invokeMethod(
        owner, [owner, id, outcome = std::move(outcome)]() mutable { owner->finished(id, std::move(outcome)); },
        Qt::QueuedConnection);
}

HttpSession::HttpSession(const RequestPolicy &policy, QObject *parent)
    : QObject(parent)
    , m_worker(std::make_unique<Worker>(this, policy, trustedAuthorities()))
{
}

HttpSession::~HttpSession()
{
    m_worker.reset();
}

quint64 HttpSession::send(Request request, std::function<void(Outcome)> done)
{
    const quint64 id = ++m_lastId;
    m_waiting.insert(id, std::move(done));
    const QString scheme = request.address.scheme().toLower();
    if ((scheme != u"http"_s && scheme != u"https"_s) || request.address.host().isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this, id] { finished(id, Outcome{QNetworkReply::ProtocolUnknownError}); }, Qt::QueuedConnection);
        return id;
    }
    m_worker->add(id, std::move(request));
    return id;
}

void HttpSession::cancel(quint64 id)
{
    if (m_waiting.remove(id))
        m_worker->cancel(id);
}

void HttpSession::finished(quint64 id, Outcome outcome)
{
    if (auto done = m_waiting.take(id))
        done(std::move(outcome));
}
