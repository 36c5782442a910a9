#pragma once

#include <QFile>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

class GrowingFile;
class QNetworkAccessManager;
class RangeFetcher;
class QNetworkReply;

// One download of a WebDAV file into the cache, which playback reads while it grows.
//
// The bytes go into "<cache name>.part" as they arrive; readers follow them through the shared
// GrowingFile. Only a reply with status 200 whose length matches its announced length (and is not
// empty) becomes the cache entry, by an atomic rename; anything else deletes the partial file and
// fails the readers with the reason. Credentials are sent to the file's own origin only (Basic
// ahead, and the answer to one Digest challenge): a redirect to another origin ends the download. A reader that wants bytes far ahead of the download
// (the index at the end of a file, a seek) gets them by a Range request (RangeFetcher), which then
// takes the rest of the download over; the file is complete once every byte of the announced
// length is on disk.
//
// Main thread only.
class WebDAVDownload : public QObject
{
    Q_OBJECT

public:
    WebDAVDownload(QNetworkAccessManager &network, QUrl address, QString finalPath, QObject *parent = nullptr);
    ~WebDAVDownload() override;

    // Opens the partial file and sends the request. False when the partial file cannot be made.
    bool start();
    void abort();
    std::shared_ptr<GrowingFile> file() const { return m_file; }
    // Bytes on disk from the start on, and the announced length (-1 while unknown).
    qint64 bytesWritten() const;
    qint64 announcedLength() const { return m_announcedLength; }
    const QUrl &address() const { return m_address; }

signals:
    void completed(const QString &finalPath);
    void failed(const QString &errorText);

private:
    void send();
    // Sends the request again with the answer to the reply's Digest challenge; false when it was
    // no challenge, one already answered, or none we can answer.
    bool answerDigestChallenge();
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void dropReply();
    void complete();
    void fail(const QString &errorText);

    QNetworkAccessManager &m_network;
    QUrl m_address;
    QString m_finalPath;
    QString m_partPath;
    QFile m_writer;
    std::shared_ptr<GrowingFile> m_file;
    RangeFetcher *m_ranges;
    QNetworkRequest m_request;
    QPointer<QNetworkReply> m_reply;
    qint64 m_written = 0;
    qint64 m_announcedLength = -1;
    int m_status = 0;
    bool m_refusedRedirect = false;
    bool m_digestSent = false;
    bool m_ended = false;
};
