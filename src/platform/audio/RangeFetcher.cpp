#include "platform/audio/RangeFetcher.h"

#include "platform/NetworkErrorText.h"
#include "platform/RequestPolicy.h"
#include "platform/audio/GrowingFile.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

// How much of the end of a file counts as its end: an M4A index there runs to about this much.
constexpr qint64 kEndOfFile = 1024 * 1024;

// The first byte a 206 answer carries, from "bytes FIRST-LAST/LENGTH"; nothing when unreadable.
std::optional<qint64> contentRangeStart(const QByteArray &header)
{
    const QByteArray value = header.trimmed();
    if (!value.startsWith("bytes "))
        return std::nullopt;
    const qsizetype dash = value.indexOf('-');
    bool ok = false;
    const qint64 first = value.mid(6, dash - 6).trimmed().toLongLong(&ok);
    return ok && dash > 6 ? std::optional(first) : std::nullopt;
}

} // namespace

RangeFetcher::RangeFetcher(QNetworkAccessManager &network, std::shared_ptr<GrowingFile> file, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_file(std::move(file))
{
    // The requester runs on a decode thread with the file's lock held, which stop() takes too, so
    // this object outlives every call of it; the posted step is dropped if the object is gone.
    m_file->setRangeRequester([this](qint64 position) {
        QMetaObject::invokeMethod(this, [this, position] { fetch(position); }, Qt::QueuedConnection);
    });
}

RangeFetcher::~RangeFetcher()
{
    stop();
}

void RangeFetcher::setRequest(const QNetworkRequest &request)
{
    m_request = request;
    if (const std::optional<qint64> waiting = std::exchange(m_waitingPosition, std::nullopt))
        fetch(*waiting);
}

void RangeFetcher::stop()
{
    m_stopped = true;
    m_file->setRangeRequester({});
    m_waitingPosition.reset();
    if (m_reply)
        endFetch(false);
}

void RangeFetcher::fetch(qint64 position)
{
    // A request posted before the stop: the download has ended, and its file may be gone.
    if (m_stopped)
        return;
    if (!m_request) {
        m_waitingPosition = position;
        return;
    }
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_writer.close();
    m_writer.setFileName(m_file->path());
    // Read-write: opened for writing alone, the file would be cut to nothing; and never made anew.
    if (!m_writer.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
        m_file->rangeEnded(position, true);
        if (m_tookOver) {
            stop();
            emit failed(QStringLiteral("无法写入缓存文件"));
        }
        return;
    }
    m_start = position;
    m_written = 0;
    m_accepted = false;
    QNetworkRequest request = *m_request;
    request.setRawHeader("Range", "bytes=" + QByteArray::number(position) + '-');
    // A redirect is no piece of this file; and credentials never follow one.
    RequestPolicy::range().applyTo(request);
    request.setPriority(QNetworkRequest::HighPriority);
    m_reply = m_network.get(request);
    m_reply->setReadBufferSize(1024 * 1024);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &RangeFetcher::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &RangeFetcher::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &RangeFetcher::onFinished);
}

void RangeFetcher::onMetaData()
{
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || m_accepted)
        return;
    m_accepted = status.toInt() == 206 && contentRangeStart(m_reply->rawHeader("Content-Range")) == m_start;
    if (!m_accepted) {
        endFetch(true);
        return;
    }
    // The end of a file (an index, the length, the last timestamp) is read once and the reader goes
    // back to where the download is: that range shares the link. A range anywhere else is a seek.
    const qint64 size = m_file->expectedSize();
    if (!m_tookOver && size > 0 && m_start < size - kEndOfFile) {
        m_tookOver = true;
        emit downloadTaken();
    }
}

void RangeFetcher::onReadyRead()
{
    if (!m_accepted)
        return;
    const QByteArray bytes = m_reply->readAll();
    if (bytes.isEmpty())
        return;
    if (!m_writer.seek(m_start + m_written) || m_writer.write(bytes) != bytes.size()) {
        endFetch(true);
        return;
    }
    m_written += bytes.size();
    // Once the piece runs into bytes already on disk the rest is there, or the download brings it.
    if (!m_file->filled(m_start, m_start + m_written))
        endFetch(false);
}

void RangeFetcher::onFinished()
{
    if (m_accepted)
        onReadyRead();
    if (m_reply)
        endFetch(!m_accepted || m_reply->error() != QNetworkReply::NoError);
}

void RangeFetcher::endFetch(bool refused)
{
    QString reason;
    if (m_reply) {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reason = m_reply->error() != QNetworkReply::NoError && m_reply->error() != QNetworkReply::OperationCanceledError
                     ? NetworkErrorText::text(*m_reply)
                     : NetworkErrorText::httpStatusText(status);
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply.clear();
    }
    m_writer.close();
    m_file->rangeEnded(m_start, refused && !m_tookOver);
    if (m_stopped || !m_tookOver)
        return;
    // Nobody else brings the rest of the file now.
    if (refused) {
        m_stopped = true;
        m_file->setRangeRequester({});
        emit failed(reason);
        return;
    }
    // After the readers' requests that are on their way.
    QMetaObject::invokeMethod(this, &RangeFetcher::fillNext, Qt::QueuedConnection);
}

void RangeFetcher::fillNext()
{
    if (m_stopped || m_reply)
        return;
    const qint64 missing = m_file->firstMissing();
    if (missing >= m_file->expectedSize()) {
        stop();
        emit completed();
        return;
    }
    if (m_file->startFill(missing))
        fetch(missing);
}
