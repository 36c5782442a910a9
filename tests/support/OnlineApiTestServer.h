#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <memory>

// A stand-in for the online catalogue's JSON API on loopback, answering GET /api/ by its "type"
// query as the real service does: searches, aggregate searches, chart lists and chart songs for
// the three platforms (Chinese titles, optional fields left out, numbers where the service may
// send them), LRC lyrics, and play addresses in both forms (a JSON object with "url", or plain
// text) pointing at audio it serves itself with Range support. Every request is recorded.
//
// A test replaces the answer of one request kind (optionally for one source or one id) with a
// reply of its own: another body or status, a delay, a stall, a redirect.
class OnlineApiTestServer
{
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json; charset=utf-8";
        // Held back this long before it is sent.
        std::chrono::milliseconds delay{0};
        // Nothing is ever sent, until the client gives up.
        bool stall = false;
        // The body repeated without end, until the client goes away.
        bool endless = false;
        // A 302 to this address instead of a body (relative addresses are on this server).
        QString redirectTo;
        // A body this many bytes long (of filler, its length announced), for replies no client
        // should keep.
        qint64 hugeBodyBytes = 0;
    };

    OnlineApiTestServer();
    ~OnlineApiTestServer();

    // "http://127.0.0.1:<port>", the base address a user would enter.
    QString baseURL() const;
    // The address of the audio file the play addresses point at; served with Range support.
    QUrl audioURL() const;
    // The bytes served at audioURL().
    void setAudio(const QByteArray &bytes);
    // 0 (the default) sends the audio as fast as the socket takes it; otherwise it trickles out at
    // about this rate, as from a slow server.
    void setAudioBytesPerSecond(qint64 rate);

    // The answer to every request of the type; of the type and source; of the type and id.
    void setReply(const QString &type, const Reply &reply);
    void setReplyForSource(const QString &type, const QString &source, const Reply &reply);
    void setReplyForId(const QString &type, const QString &id, const Reply &reply);

    // The queries of the API requests received, in order; of one type only.
    QList<QUrlQuery> requests() const;
    QList<QUrlQuery> requests(const QString &type) const;
    // How many times the audio was requested.
    int audioRequestCount() const;

    // The realistic default bodies, for tests that compare what the service made of them.
    static QByteArray searchReply(const QString &source, const QString &keyword);
    static QByteArray topListsReply(const QString &source);
    static QByteArray topListSongsReply(const QString &source, const QString &id);
    static QByteArray lyricsReply();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
