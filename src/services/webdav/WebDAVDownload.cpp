/*
 * Streams one WebDAV GET into a ".part" file beside the final cache path, while a shared
 * GrowingFile tells readers how far the bytes reach, and renames it into place once the whole
 * answer has arrived. start() opens the writer and sends with Basic credentials, and send() wires
 * the reply's redirect, header, data and finish signals to this object. onFinished() either
 * answers one Digest challenge by sending again, or checks the refused redirect, the status, the
 * error, emptiness and length before calling complete(). A RangeFetcher shares the GrowingFile,
 * and once it takes the download over it drops this reply and later signals completion or failure
 * itself. m_ended marks any ending, and abort() does nothing once it is set.
 */
#include "services/webdav/WebDAVDownload.h"

#include "models/ByteCountText.h"
#include "platform/LogCategories.h"
#include "platform/NetworkErrorText.h"
#include "platform/PartialDownloads.h"
#include "platform/RequestPolicy.h"
#include "platform/StoredFileWriter.h"
#include "platform/audio/GrowingFile.h"
#include "platform/audio/RangeFetcher.h"
#include "services/webdav/DigestAuthorization.h"

#include <QDebug>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cerrno>
#include <filesystem>
#include <system_error>

using namespace Qt::Literals::StringLiterals;

namespace {

int defaultPort(const QUrl &url)
{
    return url.port(url.scheme() == u"https"_s ? 443 : 80);
}

// Why the cache file could not be written, in the words the stored files use (a full disk).
QString cacheWriteFailure(int error, QFileDevice::FileError fileError)
{
    return StoredFileWriter::failureText(StoredFileWriter::problemOf(error, fileError), u"下载的歌曲"_s);
}

} // namespace

// m_partPath is the final path plus the partial-download suffix; the writer and the GrowingFile
// both use it, the GrowingFile with -1 as its size until onMetaData calls setExpectedSize.
WebDAVDownload::WebDAVDownload(QNetworkAccessManager &network, QUrl address, QString finalPath, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_address(std::move(address))
    , m_finalPath(std::move(finalPath))
    , m_partPath(m_finalPath + QLatin1String(PartialDownloads::kSuffix))
    , m_writer(m_partPath)
    , m_file(std::make_shared<GrowingFile>(m_partPath, -1))
    , m_ranges(new RangeFetcher(network, m_file, this))
{
    // Once the fetcher has the rest of the file, this reply stops and the writer closes, so only
    // the fetcher keeps writing the partial file.
    connect(m_ranges, &RangeFetcher::downloadTaken, this, &WebDAVDownload::dropReply);
    connect(m_ranges, &RangeFetcher::completed, this, &WebDAVDownload::complete);
    connect(m_ranges, &RangeFetcher::failed, this, [this](const QString &reason) {
        qCInfo(lcWebDAV).noquote() << u"❌ WebDAV Streaming: 下载失败 - "_s + reason;
        fail(reason);
    });
}

WebDAVDownload::~WebDAVDownload()
{
    // A download deleted while running removes its partial file and fails its readers; after
    // complete() or fail() this does nothing, because m_ended is set.
    abort();
}

bool WebDAVDownload::start()
{
    // Truncate drops any leftover partial file, and Unbuffered sends each write straight to the
    // file, so the bytes that grew() announces are already there for readers who open it by path.
    if (!QDir().mkpath(QFileInfo(m_partPath).absolutePath())
        || !m_writer.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        qCInfo(lcWebDAV).noquote() << u"⚠️ WebDAV: 后台缓存失败 - "_s + m_writer.errorString();
        // No failed signal is emitted here; the false return and the failed GrowingFile carry the
        // failure, and m_ended keeps the destructor's abort() from running.
        m_ended = true;
        m_file->fail(u"无法写入缓存文件"_s);
        return false;
    }
    PartialDownloads::claim(m_writer);
    // The user info is decoded from the address and sent ahead as Basic, while the request URL
    // itself carries none; "u:p" becomes "Basic dTpw".
    const QString credentials = m_address.userName(QUrl::FullyDecoded) + u':' + m_address.password(QUrl::FullyDecoded);
    m_request = RequestPolicy::download().request(m_address.adjusted(QUrl::RemoveUserInfo));
    m_request.setRawHeader("Authorization", "Basic " + credentials.toUtf8().toBase64());
    send();
    return true;
}

void WebDAVDownload::send()
{
    const QUrl clean = m_address.adjusted(QUrl::RemoveUserInfo);
    // m_request holds the current Authorization header, so answerDigestChallenge() can send the
    // same request again with a new one.
    m_reply = m_network.get(m_request);
    // A reader that falls behind must not make the reply hold the whole file in memory.
    m_reply->setReadBufferSize(4 * 1024 * 1024);
    connect(m_reply, &QNetworkReply::redirected, this, [this, clean](const QUrl &target) {
        // clean is the starting address, so even after a Digest resend a redirect must stay on
        // that origin. A refused redirect sets the flag before aborting, so onFinished reports the
        // refusal instead of the abort's error.
        if (target.scheme() == clean.scheme() && target.host().compare(clean.host(), Qt::CaseInsensitive) == 0
            && defaultPort(target) == defaultPort(clean)) {
            emit m_reply->redirectAllowed();
        } else {
            m_refusedRedirect = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &WebDAVDownload::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &WebDAVDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &WebDAVDownload::onFinished);
}

bool WebDAVDownload::answerDigestChallenge()
{
    // Only one Digest answer per download; a second 401 falls through to the status check in
    // onFinished and fails.
    if (m_status != 401 || m_digestSent)
        return false;
    // The address is on the file's own origin: the first one, or a redirect we allowed.
    const QUrl address = m_reply->url();
    const std::optional<QByteArray> digest = DigestAuthorization::answer(
        m_reply->rawHeader("WWW-Authenticate"), "GET", address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority),
        m_address.userName(QUrl::FullyDecoded), m_address.password(QUrl::FullyDecoded));
    if (!digest)
        return false;
    m_digestSent = true;
    // Zeroed so the first reply's 401 is not taken for the new reply's status, and onReadyRead
    // ignores data until the new headers say 200.
    m_status = 0;
    // The resend goes straight to the address that asked for Digest, skipping any redirect already
    // followed.
    m_request.setUrl(address);
    // Range requests go to the same address with the same method, so the answer serves them too.
    m_request.setRawHeader("Authorization", *digest);
    send();
    return true;
}

void WebDAVDownload::abort()
{
    if (m_ended)
        return;
    m_ended = true;
    m_ranges->stop();
    // dropReply disconnects before aborting, so the abort's finished signal never reaches
    // onFinished.
    dropReply();
    QFile::remove(m_partPath);
    m_file->fail(u"下载已取消"_s);
}

void WebDAVDownload::dropReply()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply.clear();
    }
    m_writer.close();
}

qint64 WebDAVDownload::bytesWritten() const
{
    // After the range fetcher takes over, m_written stops growing, so the GrowingFile's first
    // missing offset is used whenever it is further along.
    return std::max(m_written, m_file->firstMissing());
}

void WebDAVDownload::onMetaData()
{
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    // A redirect is answered by the redirect check; the headers that count come after it.
    if (status.toInt() >= 300 && status.toInt() < 400)
        return;
    // A non-200 value stays in m_status, so onFinished can report it, for example 404 through
    // httpStatusText, or answer a 401.
    m_status = status.toInt();
    // Anything but the whole file is no song: an error page, a partial answer. Ended once the
    // headers are handled (aborting a reply inside this notice trips Qt).
    if (m_status != 200) {
        QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid()) {
        // Without Content-Length the size stays -1 and onFinished skips the length check.
        m_announcedLength = length.toLongLong();
        m_file->setExpectedSize(m_announcedLength);
    }
    // Range requests copy the current Authorization, Basic or Digest, but go to the reply's final
    // URL so they skip the redirects.
    QNetworkRequest ranges = m_request;
    ranges.setUrl(m_reply->url());
    m_ranges->setRequest(ranges);
}

void WebDAVDownload::onReadyRead()
{
    // Bodies of error replies, and data that arrives before any status, are never written.
    if (m_status != 200)
        return;
    const QByteArray bytes = m_reply->readAll();
    if (bytes.isEmpty())
        return;
    // errno is cleared so the value read after a failed write belongs to it, such as a full disk,
    // which cacheWriteFailure turns into the stored files' wording.
    errno = 0;
    if (m_writer.write(bytes) != bytes.size()) {
        const int error = errno;
        qCInfo(lcWebDAV).noquote() << u"❌ WebDAV Streaming: 下载失败 - "_s + m_writer.errorString();
        // fail() lets go of the reply before aborting it: an abort here would report itself as a
        // cancelled transfer first.
        fail(cacheWriteFailure(error, m_writer.error()));
        return;
    }
    m_written += bytes.size();
    m_file->grew(m_written);
}

void WebDAVDownload::onFinished()
{
    if (m_ended)
        return;
    // deleteLater, because the reply is still emitting this signal.
    m_reply->deleteLater();
    if (m_refusedRedirect) {
        fail(u"服务器把请求转到了另一个地址，已拒绝"_s);
        return;
    }
    if (answerDigestChallenge())
        return;
    // A status of 0 means no non-redirect headers came; that case is handled with the reply's
    // error below.
    if (m_status != 0 && m_status != 200) {
        qCInfo(lcWebDAV).noquote() << u"❌ WebDAV Streaming: HTTP %1"_s.arg(m_status);
        fail(NetworkErrorText::httpStatusText(m_status));
        return;
    }
    if (m_reply->error() != QNetworkReply::NoError || m_status == 0) {
        const QString reason = m_reply->error() != QNetworkReply::NoError ? NetworkErrorText::text(*m_reply) : u"无效的响应"_s;
        qCInfo(lcWebDAV).noquote() << u"❌ WebDAV Streaming: 下载失败 - "_s + reason;
        fail(reason);
        return;
    }
    // Picks up any bytes still buffered when the reply finished.
    onReadyRead();
    if (m_written == 0) {
        fail(u"服务器没有返回数据"_s);
        return;
    }
    // With Content-Length 5000000 and 4800000 bytes written, this fails; with no length, any
    // nonzero count passes.
    if (m_announcedLength >= 0 && m_written != m_announcedLength) {
        qCInfo(lcWebDAV).noquote() << u"❌ WebDAV Streaming: 下载失败 - 文件不完整"_s;
        fail(u"下载中断，文件不完整"_s);
        return;
    }
    complete();
}

// Reached from onFinished or from RangeFetcher::completed. The writer is closed and the fetcher
// stopped before the rename.
void WebDAVDownload::complete()
{
    m_ended = true;
    m_ranges->stop();
    m_writer.close();
    m_file->finish();
    std::error_code error;
    // The error_code overload reports failure without throwing.
    std::filesystem::rename(m_partPath.toStdString(), m_finalPath.toStdString(), error);
    if (error) {
        qCInfo(lcWebDAV).noquote() << u"❌ WebDAV Streaming: 下载失败 - "_s + QString::fromStdString(error.message());
        QFile::remove(m_partPath);
        // The failure text is built from the rename's error code, with RenameError as the file
        // error.
        emit failed(cacheWriteFailure(error.value(), QFileDevice::RenameError));
        return;
    }
    qCInfo(lcWebDAV).noquote() << u"✅ WebDAV Streaming: 下载完成 - "_s
                                      + ByteCountText::text(m_file->expectedSize());
    emit completed(m_finalPath);
}

void WebDAVDownload::fail(const QString &errorText)
{
    // The writer closes in dropReply before the partial file is removed, and the readers are
    // failed before the owner hears of it.
    m_ended = true;
    m_ranges->stop();
    dropReply();
    QFile::remove(m_partPath);
    m_file->fail(errorText);
    emit failed(errorText);
}
