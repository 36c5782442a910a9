/*
 * Serves canned API answers and an audio file over a test HTTP server. All mutable data sits in
 * State behind a unique_ptr. The route handlers capture a raw State pointer, which holds because
 * the routes belong to State's own http member and go with it. An /api/ request is logged, then
 * replyFor() picks a test override or a built-in default body, and response() turns it into a
 * TestHttpResponse. The setters only write State, so they affect requests received after they are
 * called.
 */
#include "support/OnlineApiTestServer.h"

#include "support/TestHttpServer.h"

using namespace Qt::Literals::StringLiterals;

struct OnlineApiTestServer::State
{
    TestHttpServer http;
    QByteArray audio;
    qint64 audioBytesPerSecond = 0;
    // A test override is keyed by the type, optionally with "|source=" or "|id=" and the value
    // appended.
    QHash<QString, Reply> replies; // "type", "type|source=…", "type|id=…"
    QList<QUrlQuery> requests;
    int audioRequests = 0;

    Reply replyFor(const TestHttpRequest &request) const;
    TestHttpResponse response(const Reply &reply) const;
};

OnlineApiTestServer::OnlineApiTestServer()
    : m_state(std::make_unique<State>())
{
    State *state = m_state.get();
    state->http.listen();
    state->http.route("GET", u"/api/"_s, [state](const TestHttpRequest &request) {
        // The query is recorded before any reply is chosen, so overridden and rejected requests
        // are logged too. A target without '?' records an empty query.
        const qsizetype mark = request.target.indexOf('?');
        state->requests.append(QUrlQuery(mark < 0 ? QString() : QString::fromLatin1(request.target.mid(mark + 1))));
        return state->response(state->replyFor(request));
    });
    state->http.route("GET", u"/media/song.mp3"_s, [state](const TestHttpRequest &request) {
        ++state->audioRequests;
        // The bytes and rate are read for each request, so setAudio() and setAudioBytesPerSecond()
        // apply to every later fetch.
        TestHttpResponse response = TestHttpResponse::file(request, state->audio, "audio/mpeg");
        response.bytesPerSecond = state->audioBytesPerSecond;
        return response;
    });
}

OnlineApiTestServer::~OnlineApiTestServer() = default;

QString OnlineApiTestServer::baseURL() const
{
    return m_state->http.baseUrl().toString();
}

QUrl OnlineApiTestServer::audioURL() const
{
    return m_state->http.url(u"/media/song.mp3"_s);
}

void OnlineApiTestServer::setAudio(const QByteArray &bytes)
{
    m_state->audio = bytes;
}

void OnlineApiTestServer::setAudioBytesPerSecond(qint64 rate)
{
    m_state->audioBytesPerSecond = rate;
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

OnlineApiTestServer::Reply OnlineApiTestServer::State::replyFor(const TestHttpRequest &request) const
{
    const QString type = request.queryValue(u"type"_s);
    const QString source = request.queryValue(u"source"_s);
    const QString id = request.queryValue(u"id"_s);
    // The most specific override wins: id, then source, then plain type. For example, with both
    // "search" and "search|source=qq" set, a search with source qq gets the second.
    for (const QString &key : {type + u"|id="_s + id, type + u"|source="_s + source, type})
        if (replies.contains(key))
            return replies.value(key);

    Reply reply;
    if (type == u"search"_s)
        reply.body = searchReply(source, request.queryValue(u"keyword"_s));
    else if (type == u"aggregateSearch"_s)
        reply.body = searchReply(QString(), request.queryValue(u"keyword"_s));
    else if (type == u"toplists"_s)
        reply.body = topListsReply(source);
    else if (type == u"toplist"_s)
        reply.body = topListSongsReply(source, id);
    else if (type == u"lrc"_s)
        reply = {200, lyricsReply(), "text/plain; charset=utf-8"};
    else if (type == u"url"_s)
        reply.body = "{\"code\":200,\"url\":\"" + http.url(u"/media/song.mp3"_s).toEncoded() + "\"}";
    else
        reply = {400, R"j({"code":400,"message":"未知的请求类型"})j"};
    return reply;
}

TestHttpResponse OnlineApiTestServer::State::response(const Reply &reply) const
{
    TestHttpResponse response;
    // A redirect takes precedence over a huge body, and a huge body over the normal one, so stall
    // and endless apply only to the normal body. The delay applies in every case.
    if (!reply.redirectTo.isEmpty()) {
        // Relative addresses are resolved against the base URL, so "/x" becomes this server's /x.
        response = TestHttpResponse::redirect(http.baseUrl().resolved(QUrl(reply.redirectTo)));
    } else if (reply.hugeBodyBytes > 0) {
        // The filler is spaces, and the reply's status and content type are kept.
        response = TestHttpResponse::text(reply.status, QByteArray(reply.hugeBodyBytes, ' '), reply.contentType);
    } else {
        response = TestHttpResponse::text(reply.status, reply.body, reply.contentType);
        if (reply.stall)
            response.ending = TestHttpResponse::Ending::Stall;
        // This is checked after stall, so a reply with both flags set ends up endless.
        if (reply.endless)
            response.ending = TestHttpResponse::Ending::Endless;
    }
    response.delay = reply.delay;
    return response;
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
    // Two named sources have their own lists; any other source, including an empty one, gets the
    // default list.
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
    // The id is ignored, so every chart of a source lists the same songs.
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
