#include "platform/audio/NetworkAudioStream.h"

#include "platform/audio/StreamByteBuffer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

NetworkAudioStream::NetworkAudioStream(QNetworkAccessManager &network, const QUrl &address, QObject *parent)
    : QObject(parent)
    , m_buffer(std::make_shared<StreamByteBuffer>())
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = network.get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        // An error page is not audio: only the body of a successful reply reaches the decoder.
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status >= 300)
            return;
        if (!m_announcedSizeTaken) {
            m_announcedSizeTaken = true;
            announceSize();
        }
        m_buffer->append(m_reply->readAll());
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (m_reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
            m_buffer->append(m_reply->readAll());
            m_buffer->finish();
        } else {
            m_buffer->fail();
        }
        m_reply->deleteLater();
    });
}

// Without a length the decoder can estimate no duration until the last byte is in, and a song
// still downloading would show none. A compressed transfer announces the compressed length, which
// says nothing about the audio, so only a plain one counts.
void NetworkAudioStream::announceSize()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (length.isValid() && length.toLongLong() > 0 && (encoding.isEmpty() || encoding == "identity"))
        m_buffer->setExpectedSize(length.toLongLong());
}

NetworkAudioStream::~NetworkAudioStream()
{
    m_buffer->abort();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}
