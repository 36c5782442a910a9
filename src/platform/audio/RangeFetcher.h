#pragma once

#include <QFile>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class GrowingFile;
class QNetworkAccessManager;
class QNetworkReply;

// Answers a growing file's range requests (see GrowingFile) while its download runs: one HTTP
// Range request at a time, from the asked position on, written into the same file at its place on
// a second connection. A newer request replaces the running one. A server that answers anything
// but 206 from that very position (a 200 with the whole file, an error, a redirect) ignores
// ranges: the fetch stops and readers wait for the download from then on.
//
// A range shares the link with the download (a bandwidth limit of the server's, a slow line), so
// once a server has answered a range away from the file's end (a seek: the end is read for an
// index or the length, and the reader comes back) and the file's length is known, the fetcher
// takes the download over (downloadTaken: its owner ends its own request): from then on one request runs
// at a time, a reader's range first, and whenever none is wanted the fetcher goes on from the
// first byte not on disk, until the file is whole (completed) or a request fails (failed).
//
// Main thread only; range requests come from decode threads and are posted here.
class RangeFetcher : public QObject
{
    Q_OBJECT

public:
    RangeFetcher(QNetworkAccessManager &network, std::shared_ptr<GrowingFile> file, QObject *parent = nullptr);
    ~RangeFetcher() override;

    // What the ranges ask for: the download's request (credentials included) at the address the
    // download ended up at. A position asked for before this waits for it.
    void setRequest(const QNetworkRequest &request);
    // Ends the running fetch and answers no more requests.
    void stop();

signals:
    void downloadTaken();
    void completed();
    void failed(const QString &reason);

private:
    void fetch(qint64 position);
    void fillNext();
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void endFetch(bool refused);

    QNetworkAccessManager &m_network;
    const std::shared_ptr<GrowingFile> m_file;
    std::optional<QNetworkRequest> m_request;
    std::optional<qint64> m_waitingPosition;
    QPointer<QNetworkReply> m_reply;
    QFile m_writer;
    qint64 m_start = 0;
    qint64 m_written = 0;
    bool m_accepted = false;
    bool m_stopped = false;
    bool m_tookOver = false;
};
