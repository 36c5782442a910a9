#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class StreamByteBuffer;

// Downloads an audio address with our own HTTP code and feeds the bytes to a decoder as they
// arrive. TLS is verified; a redirect may not go from https to http. Stopping the stream (or
// destroying it) aborts the download and wakes a decoder waiting for bytes.
//
// Main thread only; the buffer it hands out is read on a decode thread.
class NetworkAudioStream : public QObject
{
    Q_OBJECT

public:
    NetworkAudioStream(QNetworkAccessManager &network, const QUrl &address, QObject *parent = nullptr);
    ~NetworkAudioStream() override;

    std::shared_ptr<StreamByteBuffer> buffer() const { return m_buffer; }

private:
    void announceSize();

    std::shared_ptr<StreamByteBuffer> m_buffer;
    QPointer<QNetworkReply> m_reply;
    bool m_announcedSizeTaken = false;
};
