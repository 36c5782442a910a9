#pragma once

#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTemporaryFile>
#include <QUrl>

#include <memory>

class ByteSource;
class GrowingFile;
class QNetworkAccessManager;
class QNetworkReply;
class RangeFetcher;

// Downloads an audio address with our own HTTP code and feeds the bytes to a decoder as they
// arrive. The bytes spill into a temporary ".part" file in the spill folder, which the decoder
// reads as it grows (GrowingFile): memory stays flat whatever the length of the reply, and a
// reader far ahead of the download gets its bytes by a Range request (RangeFetcher, which then
// takes the rest of the download over). TLS is
// verified; a redirect may not go from https to http. A failed download fails the reader with its
// reason in Chinese. Stopping the stream (or destroying it) aborts the download, wakes a decoder
// waiting for bytes and removes the file.
//
// Main thread only; the source it hands out is read on a decode thread.
class NetworkAudioStream : public QObject
{
    Q_OBJECT

public:
    NetworkAudioStream(QNetworkAccessManager &network, const QUrl &address,
                       const QString &spillFolder = defaultSpillFolder(), QObject *parent = nullptr);
    ~NetworkAudioStream() override;

    // The caches folder's "Streams".
    static QString defaultSpillFolder();

    std::shared_ptr<ByteSource> source() const { return m_source; }

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void dropReply();
    void fail(const QString &reason);

    QTemporaryFile m_spill;
    std::shared_ptr<GrowingFile> m_file;
    std::shared_ptr<ByteSource> m_source;
    RangeFetcher *m_ranges = nullptr;
    QNetworkRequest m_request;
    QPointer<QNetworkReply> m_reply;
    qint64 m_written = 0;
    bool m_accepted = false;
};
