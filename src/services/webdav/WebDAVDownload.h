#pragma once

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

class GrowingFile;
class QNetworkAccessManager;
class QNetworkReply;

// One download of a WebDAV file into the cache, which playback reads while it grows.
//
// The bytes go into "<cache name>.part" as they arrive; readers follow them through the shared
// GrowingFile. Only a reply with status 200 whose length matches its announced length (and is not
// empty) becomes the cache entry, by an atomic rename; anything else deletes the partial file and
// fails the readers. Basic credentials are sent to the file's own origin only: a redirect to
// another origin ends the download.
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
    const QUrl &address() const { return m_address; }

signals:
    void completed(const QString &finalPath);
    void failed(const QString &errorText);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void fail(const QString &errorText);

    QNetworkAccessManager &m_network;
    QUrl m_address;
    QString m_finalPath;
    QString m_partPath;
    QFile m_writer;
    std::shared_ptr<GrowingFile> m_file;
    QPointer<QNetworkReply> m_reply;
    qint64 m_written = 0;
    qint64 m_announcedLength = -1;
    int m_status = 0;
    bool m_refusedRedirect = false;
    bool m_ended = false;
};
