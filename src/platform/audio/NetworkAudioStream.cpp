#include "platform/audio/NetworkAudioStream.h"

#include "platform/AppPaths.h"
#include "platform/NetworkErrorText.h"
#include "platform/PartialDownloads.h"
#include "platform/RequestPolicy.h"
#include "platform/audio/GrowingFile.h"
#include "platform/audio/GrowingFileByteSource.h"
#include "platform/audio/RangeFetcher.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace Qt::Literals::StringLiterals;

NetworkAudioStream::NetworkAudioStream(QNetworkAccessManager &network, const QUrl &address, const QString &spillFolder,
                                       QObject *parent)
    : QObject(parent)
    , m_spill(QDir(spillFolder).filePath(u"XXXXXX"_s + QLatin1String(PartialDownloads::kSuffix)))
{
    const bool spillOpen = QDir().mkpath(spillFolder) && m_spill.open();
    m_file = std::make_shared<GrowingFile>(m_spill.fileName(), -1);
    // Opened by the reader before a byte arrives, so that the file's removal never pulls it away.
    m_source = std::make_shared<GrowingFileByteSource>(m_file);
    if (!spillOpen) {
        m_file->fail(u"无法写入缓存文件"_s);
        return;
    }
    m_ranges = new RangeFetcher(network, m_file, this);
    connect(m_ranges, &RangeFetcher::downloadTaken, this, &NetworkAudioStream::dropReply);
    connect(m_ranges, &RangeFetcher::completed, this, [this] { m_file->finish(); });
    connect(m_ranges, &RangeFetcher::failed, this, &NetworkAudioStream::fail);
    m_request = RequestPolicy::stream().request(address);
    m_reply = network.get(m_request);
    // A reader that falls behind must not make the reply hold the whole file in memory.
    m_reply->setReadBufferSize(4 * 1024 * 1024);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &NetworkAudioStream::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &NetworkAudioStream::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &NetworkAudioStream::onFinished);
}

NetworkAudioStream::~NetworkAudioStream()
{
    if (m_ranges)
        m_ranges->stop();
    dropReply();
    m_source->abort();
}

void NetworkAudioStream::dropReply()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply.clear();
    }
}

QString NetworkAudioStream::defaultSpillFolder()
{
    return QDir(AppPaths::cachesDirectory()).filePath(u"Streams"_s);
}

// Without a length the decoder can estimate no duration until the last byte is in, and a song
// still downloading would show none. A compressed transfer announces the compressed length, which
// says nothing about the audio, so only a plain one counts; and only a plain one can be read in
// ranges.
void NetworkAudioStream::onMetaData()
{
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || m_accepted)
        return;
    // An error page is not audio: only the body of a successful reply reaches the decoder. The
    // reader learns why at once; the reply ends once its headers are handled (aborting it inside
    // this notice trips Qt).
    if (status.toInt() < 200 || status.toInt() >= 300) {
        m_ranges->stop();
        m_file->fail(NetworkErrorText::httpStatusText(status.toInt()));
        QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
        return;
    }
    m_accepted = true;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") {
        m_ranges->stop();
        return;
    }
    if (length.isValid() && length.toLongLong() > 0)
        m_file->setExpectedSize(length.toLongLong());
    QNetworkRequest ranges = m_request;
    ranges.setUrl(m_reply->url());
    m_ranges->setRequest(ranges);
}

void NetworkAudioStream::onReadyRead()
{
    if (!m_accepted)
        return;
    const QByteArray bytes = m_reply->readAll();
    if (bytes.isEmpty())
        return;
    // Written through to the file at once: the reader reads it by its own handle.
    if (m_spill.write(bytes) != bytes.size() || !m_spill.flush()) {
        fail(u"无法写入缓存文件"_s);
        return;
    }
    m_written += bytes.size();
    m_file->grew(m_written);
}

void NetworkAudioStream::onFinished()
{
    if (!m_reply || !m_file->failureReason().isEmpty())
        return;
    if (m_reply->error() != QNetworkReply::NoError || !m_accepted) {
        fail(m_reply->error() != QNetworkReply::NoError ? NetworkErrorText::text(*m_reply)
                                                        : u"服务器的回应无法处理"_s);
        return;
    }
    onReadyRead();
    m_ranges->stop();
    m_file->finish();
    m_reply->deleteLater();
}

void NetworkAudioStream::fail(const QString &reason)
{
    m_ranges->stop();
    dropReply();
    m_file->fail(reason);
}
