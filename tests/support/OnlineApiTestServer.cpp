#include "support/OnlineApiTestServer.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray statusText(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 416:
        return "Range Not Satisfiable";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

QByteArray head(int status, const QByteArray &contentType, qint64 length, const QList<QByteArray> &extra = {})
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + ' ' + statusText(status) + "\r\n";
    if (!contentType.isEmpty())
        text += "Content-Type: " + contentType + "\r\n";
    text += "Content-Length: " + QByteArray::number(length) + "\r\n";
    for (const QByteArray &line : extra)
        text += line + "\r\n";
    return text + "Connection: close\r\n\r\n";
}

} // namespace

struct OnlineApiTestServer::State
{
    QTcpServer server;
    QByteArray audio;
    QHash<QString, Reply> replies; // "type", "type|source=…", "type|id=…"
    QList<QUrlQuery> requests;
    int audioRequests = 0;

    void serve(QTcpSocket *socket, const QByteArray &request);
    void send(QTcpSocket *socket, const Reply &reply);
    void sendAudio(QTcpSocket *socket, const QByteArray &rangeHeader);
    Reply replyFor(const QUrlQuery &query) const;
};

OnlineApiTestServer::OnlineApiTestServer()
    : m_state(std::make_unique<State>())
{
    State *state = m_state.get();
    state->server.listen(QHostAddress::LocalHost);
    QObject::connect(&state->server, &QTcpServer::newConnection, &state->server, [state] {
        while (QTcpSocket *socket = state->server.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [state, socket, buffer] {
                *buffer += socket->readAll();
                if (!buffer->contains("\r\n\r\n") || socket->property("answered").toBool())
                    return;
                socket->setProperty("answered", true);
                state->serve(socket, *buffer);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

OnlineApiTestServer::~OnlineApiTestServer() = default;

QString OnlineApiTestServer::baseURL() const
{
    return u"http://127.0.0.1:%1"_s.arg(m_state->server.serverPort());
}

QUrl OnlineApiTestServer::audioURL() const
{
    return QUrl(baseURL() + u"/media/song.mp3"_s);
}

void OnlineApiTestServer::setAudio(const QByteArray &bytes)
{
    m_state->audio = bytes;
}

void OnlineApiTestServer::setReply(const QString &type, const Reply &reply)
{
    m_state->replies.insert(type, reply);
}

void OnlineApiTestServer::setReplyForSource(const QString &type, const QString &source, const Reply &reply)
{
    m_state->replies.insert(type + u"|source="_s + source, reply);
}

void OnlineApiTestServer::setReplyForId(const QString &type, const QString &id, const Reply &reply)
{
    m_state->replies.insert(type + u"|id="_s + id, reply);
}

QList<QUrlQuery> OnlineApiTestServer::requests() const
{
    return m_state->requests;
}

QList<QUrlQuery> OnlineApiTestServer::requests(const QString &type) const
{
    QList<QUrlQuery> matching;
    for (const QUrlQuery &query : m_state->requests)
        if (query.queryItemValue(u"type"_s) == type)
            matching.append(query);
    return matching;
}

int OnlineApiTestServer::audioRequestCount() const
{
    return m_state->audioRequests;
}

void OnlineApiTestServer::State::serve(QTcpSocket *socket, const QByteArray &request)
{
    const QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QUrl target(QString::fromLatin1(requestLine.value(1)));
    QByteArray range;
    for (const QByteArray &line : lines)
        if (line.toLower().startsWith("range:"))
            range = line.mid(6).trimmed();

    if (target.path() == u"/media/song.mp3"_s) {
        ++audioRequests;
        sendAudio(socket, range);
        return;
    }
    if (target.path() != u"/api/"_s) {
        Reply missing;
        missing.status = 404;
        missing.body = "not found";
        send(socket, missing);
        return;
    }
    const QUrlQuery query(target);
    requests.append(query);
    send(socket, replyFor(query));
}

OnlineApiTestServer::Reply OnlineApiTestServer::State::replyFor(const QUrlQuery &query) const
{
    const QString type = query.queryItemValue(u"type"_s);
    const QString source = query.queryItemValue(u"source"_s);
    const QString id = query.queryItemValue(u"id"_s, QUrl::FullyDecoded);
    for (const QString &key : {type + u"|id="_s + id, type + u"|source="_s + source, type})
        if (replies.contains(key))
            return replies.value(key);

    Reply reply;
    if (type == u"search"_s)
        reply.body = searchReply(source, query.queryItemValue(u"keyword"_s, QUrl::FullyDecoded));
    else if (type == u"aggregateSearch"_s)
        reply.body = searchReply(QString(), query.queryItemValue(u"keyword"_s, QUrl::FullyDecoded));
    else if (type == u"toplists"_s)
        reply.body = topListsReply(source);
    else if (type == u"toplist"_s)
        reply.body = topListSongsReply(source, id);
    else if (type == u"lrc"_s)
        reply = {200, lyricsReply(), "text/plain; charset=utf-8"};
    else if (type == u"url"_s)
        reply.body = "{\"code\":200,\"url\":\"" + QByteArray("http://127.0.0.1:") + QByteArray::number(server.serverPort())
            + "/media/song.mp3\"}";
    else
        reply = {400, R"j({"code":400,"message":"未知的请求类型"})j"};
    return reply;
}

void OnlineApiTestServer::State::send(QTcpSocket *socket, const Reply &reply)
{
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(reply.delay, socket, [this, guard, reply] {
        if (!guard)
            return;
        QTcpSocket *out = guard;
        if (!reply.redirectTo.isEmpty()) {
            out->write(head(302, {}, 0, {"Location: " + reply.redirectTo.toUtf8()}));
            out->disconnectFromHost();
            return;
        }
        if (reply.stall) {
            out->write(head(reply.status, reply.contentType, 1000));
            return; // and nothing more
        }
        if (reply.hugeBodyBytes > 0) {
            // Sent a megabyte at a time, as the client takes it, without a length announced.
            out->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
            auto left = std::make_shared<qint64>(reply.hugeBodyBytes);
            const auto more = [guard, left] {
                if (!guard || *left <= 0)
                    return;
                const qint64 size = std::min<qint64>(*left, 1024 * 1024);
                *left -= size;
                guard->write(QByteArray(size, ' '));
                if (*left <= 0)
                    guard->disconnectFromHost();
            };
            QObject::connect(out, &QTcpSocket::bytesWritten, out, [more, guard] {
                if (guard && guard->bytesToWrite() == 0)
                    more();
            });
            more();
            return;
        }
        out->write(head(reply.status, reply.contentType, reply.body.size()) + reply.body);
        out->disconnectFromHost();
    });
}

void OnlineApiTestServer::State::sendAudio(QTcpSocket *socket, const QByteArray &rangeHeader)
{
    const qint64 size = audio.size();
    static const QRegularExpression rangePattern(u"^bytes=(\\d*)-(\\d*)$"_s);
    const QRegularExpressionMatch match = rangePattern.match(QString::fromLatin1(rangeHeader));
    if (!match.hasMatch()) {
        socket->write(head(200, "audio/mpeg", size, {"Accept-Ranges: bytes"}) + audio);
        socket->disconnectFromHost();
        return;
    }
    qint64 first = match.captured(1).isEmpty() ? size - match.captured(2).toLongLong() : match.captured(1).toLongLong();
    qint64 last = match.captured(1).isEmpty() || match.captured(2).isEmpty() ? size - 1 : match.captured(2).toLongLong();
    last = std::min(last, size - 1);
    if (first < 0 || first > last) {
        socket->write(head(416, {}, 0, {"Content-Range: bytes */" + QByteArray::number(size)}));
        socket->disconnectFromHost();
        return;
    }
    const QByteArray part = audio.mid(first, last - first + 1);
    socket->write(head(206, "audio/mpeg", part.size(),
                       {"Accept-Ranges: bytes", "Content-Range: bytes " + QByteArray::number(first) + '-'
                                                    + QByteArray::number(last) + '/' + QByteArray::number(size)})
                  + part);
    socket->disconnectFromHost();
}

QByteArray OnlineApiTestServer::searchReply(const QString &source, const QString &keyword)
{
    // Two songs name their platform, one leaves it out and carries keys no client reads.
    const QString platform = source.isEmpty() ? u"netease"_s : source;
    return uR"j({"code":200,"message":"success","data":{"keyword":"%1","total":3,"results":[
{"id":"186016","name":"晴天","artist":"周杰伦","album":"叶惠美","url":"","platform":"%2"},
{"id":"185811","name":"稻香","artist":"周杰伦","album":"魔杰座","platform":"%2"},
{"id":"5257138","name":"不能说的秘密","artist":"周杰伦","album":null,"extra":{"duration":296}}]}})j"_s
        .arg(QString(keyword).replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s), platform)
        .toUtf8();
}

QByteArray OnlineApiTestServer::topListsReply(const QString &source)
{
    if (source == u"kuwo"_s)
        return R"j({"code":200,"data":{"list":[
{"id":"93","name":"酷我飙升榜","updateFrequency":"每天更新"},
{"id":"17","name":"酷我新歌榜"},
{"id":"16","name":"酷我热歌榜","updateFrequency":"每周更新","pic":"http://img/16.jpg"}]}})j";
    if (source == u"qq"_s)
        return R"j({"code":200,"data":{"list":[{"id":"62","name":"飙升榜","updateFrequency":"每天更新"},{"id":"26","name":"热歌榜"}]}})j";
    return R"j({"code":200,"message":"成功","data":{"list":[
{"id":"19723756","name":"飙升榜","updateFrequency":"每天更新"},
{"id":"3779629","name":"新歌榜"},
{"id":"2884035","name":"原创榜","updateFrequency":null},
{"id":"3778678","name":"热歌榜","updateFrequency":""}]}})j";
}

QByteArray OnlineApiTestServer::topListSongsReply(const QString &source, const QString &id)
{
    Q_UNUSED(id);
    if (source == u"kuwo"_s)
        return R"j({"code":200,"data":{"source":"kuwo","list":[
{"id":"k-1","name":"孤勇者","artist":"陈奕迅","types":["128k","320k","flac"],"platform":"qq"},
{"id":"k-2","name":"无名之歌"}]}})j";
    return R"j({"code":200,"data":{"list":[
{"id":"1901371647","name":"孤勇者","artist":"陈奕迅","types":["320k"]},
{"id":"1969519579","name":"本草纲目","artist":"周杰伦"},
{"id":"2049512697","name":"起风了","artist":"买辣椒也用券"}]}})j";
}

QByteArray OnlineApiTestServer::lyricsReply()
{
    return "[ti:晴天]\n[ar:周杰伦]\n[00:00.00]晴天 - 周杰伦\n[00:12.34]故事的小黄花\n[00:15.80]从出生那年就飘着\n";
}
