/*
 * Answers Subsonic REST calls for tests. One route sends every path under /rest to answer, which
 * reduces the path to an endpoint name, rejects unsigned or wrongly signed calls, returns a test's
 * override if one is set, and otherwise builds the reply from the songs, lyrics, audio and covers
 * the setters stored. Stored data is read only when a request comes, so setters take effect for
 * the next call. okReply and failedReply wrap payloads in the same envelope, and songJson gives a
 * full song object.
 */
#include "support/SubsonicTestServer.h"

#include <QCryptographicHash>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

// Takes the last path segment and drops a ".view" suffix (five characters), so "/rest/ping.view",
// "ping.view" and "ping" all give "ping"; overrides, answers and calls() all compare by this name.
QString endpointName(const QString &path)
{
    QString name = path.section(u'/', -1);
    if (name.endsWith(u".view"_s))
        name.chop(5);
    return name;
}

// The newline keeps artist "ab" with title "c" apart from artist "a" with title "bc".
QString artistTitleKey(const QString &artist, const QString &title)
{
    return artist + u'\n' + title;
}

TestHttpResponse jsonResponse(const QByteArray &body)
{
    return TestHttpResponse::json(body);
}

} // namespace

SubsonicTestServer::SubsonicTestServer(QString username, QString password, QObject *parent)
    : QObject(parent)
    , m_username(std::move(username))
    , m_password(std::move(password))
{
    m_http.route("*", u"/rest/*"_s, [this](const TestHttpRequest &request) { return answer(request); });
}

bool SubsonicTestServer::listen()
{
    return m_http.listen();
}

QString SubsonicTestServer::serverURL() const
{
    return m_http.baseUrl().toString();
}

void SubsonicTestServer::addTrack(const Track &track)
{
    // Songs are kept as finished JSON in insertion order, which is the order getRandomSongs and
    // search3 return them in.
    m_songs.append(songJson(track));
}

void SubsonicTestServer::addRawSong(const QJsonObject &song)
{
    m_songs.append(song);
}

void SubsonicTestServer::setLyricsById(const QString &songId, LyricsShape shape,
                                       const QList<std::pair<qint64, QString>> &lines, qint64 offsetMs)
{
    // In the classic shape each line becomes "[mm:ss.00]text": a start of 83500 ms gives minute 1
    // and second 23, so "[01:23.00]". The hundredths are always 00, so sub-second starts are
    // dropped, and offsetMs is not used.
    if (shape == LyricsShape::Classic) {
        QStringList text;
        for (const auto &[start, value] : lines)
            text.append(u"[%1:%2.00]%3"_s.arg(start / 60000, 2, 10, QChar(u'0'))
                            .arg((start / 1000) % 60, 2, 10, QChar(u'0'))
                            .arg(value));
        m_lyricsById.insert(songId, {{u"lyrics"_s, QJsonObject{{u"artist"_s, u""_s}, {u"title"_s, u""_s},
                                                                {u"value"_s, text.join(u'\n')}}}});
        return;
    }
    QJsonArray lineArray;
    for (const auto &[start, value] : lines)
        lineArray.append(QJsonObject{{u"start"_s, start}, {u"value"_s, value}});
    QJsonArray entries;
    // With no lines the structured reply has an empty structuredLyrics array.
    if (!lines.isEmpty()) {
        // A real server lists an unsynced copy too; the client must pick the synced one.
        QJsonArray plain;
        for (const auto &line : lines)
            plain.append(QJsonObject{{u"value"_s, line.second}});
        entries.append(QJsonObject{{u"displayArtist"_s, u"Test"_s}, {u"displayTitle"_s, u"Test"_s},
                                   {u"lang"_s, u"xxx"_s}, {u"offset"_s, 0}, {u"synced"_s, false},
                                   {u"line"_s, plain}});
        entries.append(QJsonObject{{u"displayArtist"_s, u"Test"_s}, {u"displayTitle"_s, u"Test"_s},
                                   {u"lang"_s, u"xxx"_s}, {u"offset"_s, offsetMs}, {u"synced"_s, true},
                                   {u"line"_s, lineArray}});
    }
    // insert replaces any lyrics set earlier for this id, in either shape.
    m_lyricsById.insert(songId, {{u"lyricsList"_s, QJsonObject{{u"structuredLyrics"_s, entries}}}});
}

void SubsonicTestServer::setPlainLyricsById(const QString &songId, const QStringList &lines)
{
    QJsonArray lineArray;
    for (const QString &line : lines)
        lineArray.append(QJsonObject{{u"value"_s, line}});
    const QJsonArray entries{QJsonObject{{u"lang"_s, u"xxx"_s}, {u"synced"_s, false}, {u"line"_s, lineArray}}};
    m_lyricsById.insert(songId, {{u"lyricsList"_s, QJsonObject{{u"structuredLyrics"_s, entries}}}});
}

void SubsonicTestServer::setLyricsByArtistTitle(const QString &artist, const QString &title, const QString &value)
{
    m_lyricsByArtistTitle.insert(artistTitleKey(artist, title),
                                 {{u"lyrics"_s, QJsonObject{{u"artist"_s, artist}, {u"title"_s, title},
                                                            {u"value"_s, value}}}});
}

void SubsonicTestServer::setAudio(const QString &songId, const QByteArray &bytes, const QByteArray &contentType)
{
    m_audio.insert(songId, {bytes, contentType});
}

void SubsonicTestServer::setCover(const QString &coverId, const QByteArray &imageBytes)
{
    m_covers.insert(coverId, imageBytes);
}

void SubsonicTestServer::overrideReply(const QString &endpoint, std::optional<TestHttpResponse> response)
{
    // Normalising the name makes "getRandomSongs.view" and "getRandomSongs" set or remove the same
    // override.
    const QString name = endpointName(endpoint);
    if (response)
        m_overrides.insert(name, *response);
    else
        m_overrides.remove(name);
}

QList<TestHttpRequest> SubsonicTestServer::calls(const QString &endpoint) const
{
    const QString name = endpointName(endpoint);
    QList<TestHttpRequest> found;
    for (const TestHttpRequest &request : m_http.requests()) {
        // Both "/rest/ping" and "/rest/ping.view" count as calls to ping.
        if (request.path().startsWith(u"/rest/"_s) && endpointName(request.path()) == name)
            found.append(request);
    }
    return found;
}

QByteArray SubsonicTestServer::okReply(const QJsonObject &payload)
{
    QJsonObject reply{{u"status"_s, u"ok"_s},           {u"version"_s, u"1.16.1"_s},
                      {u"type"_s, u"navidrome"_s},      {u"serverVersion"_s, u"0.53.3 (test)"_s},
                      {u"openSubsonic"_s, true}};
    // Payload keys go in after the envelope's, so a payload key such as "status" overrides the
    // envelope's value.
    for (auto it = payload.begin(); it != payload.end(); ++it)
        reply.insert(it.key(), it.value());
    return QJsonDocument(QJsonObject{{u"subsonic-response"_s, reply}}).toJson(QJsonDocument::Compact);
}

QByteArray SubsonicTestServer::failedReply(int code, const QString &message)
{
    const QJsonObject reply{{u"status"_s, u"failed"_s},
                            {u"version"_s, u"1.16.1"_s},
                            {u"type"_s, u"navidrome"_s},
                            {u"serverVersion"_s, u"0.53.3 (test)"_s},
                            {u"openSubsonic"_s, true},
                            {u"error"_s, QJsonObject{{u"code"_s, code}, {u"message"_s, message}}}};
    return QJsonDocument(QJsonObject{{u"subsonic-response"_s, reply}}).toJson(QJsonDocument::Compact);
}

QJsonObject SubsonicTestServer::songJson(const Track &track)
{
    QJsonObject song{
        {u"id"_s, track.id},
        {u"parent"_s, track.albumId},
        {u"isDir"_s, false},
        {u"title"_s, track.title},
        {u"album"_s, track.album},
        {u"artist"_s, track.artist},
        {u"track"_s, track.track},
        {u"year"_s, 2021},
        {u"genre"_s, u"Pop"_s},
        {u"size"_s, 4213807},
        {u"contentType"_s, u"audio/mpeg"_s},
        {u"suffix"_s, u"mp3"_s},
        {u"duration"_s, track.duration},
        {u"bitRate"_s, 320},
        {u"path"_s, track.artist + u'/' + track.album + u'/' + track.title + u".mp3"_s},
        {u"discNumber"_s, 1},
        {u"created"_s, u"2024-03-02T10:11:12.123456789Z"_s},
        {u"albumId"_s, track.albumId},
        {u"artistId"_s, u"ar-"_s + track.artist},
        {u"type"_s, u"music"_s},
        {u"isVideo"_s, false},
        {u"bpm"_s, 0},
        {u"comment"_s, u""_s},
        {u"sortName"_s, track.title.toLower()},
        {u"mediaType"_s, u"song"_s},
        {u"musicBrainzId"_s, u""_s},
        {u"genres"_s, QJsonArray{QJsonObject{{u"name"_s, u"Pop"_s}}}},
        {u"replayGain"_s, QJsonObject{{u"trackGain"_s, -6.5}, {u"trackPeak"_s, 0.98}}},
        {u"channelCount"_s, 2},
        {u"samplingRate"_s, 44100},
    };
    // coverArt is left out when empty, so songs without artwork lack the key rather than having an
    // empty one.
    if (!track.coverArt.isEmpty())
        song.insert(u"coverArt"_s, track.coverArt);
    return song;
}

std::optional<TestHttpResponse> SubsonicTestServer::checkSignature(const TestHttpRequest &request, bool jsonCall) const
{
    QStringList required{u"u"_s, u"t"_s, u"s"_s, u"v"_s, u"c"_s};
    if (jsonCall)
        required.append(u"f"_s);
    // Keys are checked in the order u, t, s, v, c, f, so the error names the first missing one in
    // that order.
    for (const QString &key : std::as_const(required)) {
        if (request.queryValues(key).isEmpty())
            return jsonResponse(failedReply(10, u"Required parameter is missing: "_s + key));
    }
    const QString salt = request.queryValue(u"s"_s);
    // The token must be the lowercase hex MD5 of password followed by salt: toHex gives lowercase,
    // so an uppercase token is refused with error 40.
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash((m_password + salt).toUtf8(), QCryptographicHash::Md5).toHex());
    if (request.queryValue(u"u"_s) != m_username || request.queryValue(u"t"_s) != expected)
        return jsonResponse(failedReply(40, u"Wrong username or password"_s));
    return std::nullopt;
}

TestHttpResponse SubsonicTestServer::answer(const TestHttpRequest &request)
{
    const QString endpoint = endpointName(request.path());
    // stream and getCoverArt return bytes rather than JSON, so f is not required for them.
    const bool mediaCall = endpoint == u"stream"_s || endpoint == u"getCoverArt"_s;
    if (const auto refused = checkSignature(request, !mediaCall))
        return *refused;
    // Overrides come after the signature check, so a request with wrong credentials still gets
    // error 40, not the override.
    if (m_overrides.contains(endpoint))
        return m_overrides.value(endpoint);

    if (endpoint == u"ping"_s)
        return jsonResponse(okReply());

    if (endpoint == u"getRandomSongs"_s) {
        const qint64 size = request.queryValue(u"size"_s).toLongLong();
        QJsonArray songs;
        // A missing, unparsable or non-positive size returns every song; size 2 with five songs
        // returns the first two. Nothing is shuffled.
        for (qsizetype i = 0; i < m_songs.size() && (size <= 0 || i < size); ++i)
            songs.append(m_songs.at(i));
        return jsonResponse(okReply({{u"randomSongs"_s, QJsonObject{{u"song"_s, songs}}}}));
    }

    if (endpoint == u"search3"_s) {
        if (request.queryValues(u"query"_s).isEmpty())
            return jsonResponse(failedReply(10, u"Required parameter is missing: query"_s));
        const QString query = request.queryValue(u"query"_s);
        QJsonArray songs;
        for (const QJsonValue &song : std::as_const(m_songs)) {
            const QJsonObject object = song.toObject();
            // A song matches when its title, artist or album contains the query, ignoring case;
            // the break keeps a song from being added twice. An empty query matches every song.
            for (const QString &field : {u"title"_s, u"artist"_s, u"album"_s}) {
                if (object.value(field).toString().contains(query, Qt::CaseInsensitive)) {
                    songs.append(object);
                    break;
                }
            }
        }
        // A real server answers an empty result with an empty object.
        QJsonObject result;
        if (!songs.isEmpty())
            result.insert(u"song"_s, songs);
        return jsonResponse(okReply({{u"searchResult3"_s, result}}));
    }

    if (endpoint == u"getLyricsBySongId"_s) {
        if (request.queryValues(u"id"_s).isEmpty())
            return jsonResponse(failedReply(10, u"Required parameter is missing: id"_s));
        const QString id = request.queryValue(u"id"_s);
        // An unknown id gets an ok reply with an empty structuredLyrics array, not an error.
        return jsonResponse(okReply(m_lyricsById.value(
            id, {{u"lyricsList"_s, QJsonObject{{u"structuredLyrics"_s, QJsonArray()}}}})));
    }

    if (endpoint == u"getLyrics"_s) {
        const QString key = artistTitleKey(request.queryValue(u"artist"_s), request.queryValue(u"title"_s));
        // A real server answers "not found" with an empty lyrics object.
        return jsonResponse(okReply(m_lyricsByArtistTitle.value(key, {{u"lyrics"_s, QJsonObject()}})));
    }

    if (endpoint == u"stream"_s) {
        const QString id = request.queryValue(u"id"_s);
        if (!m_audio.contains(id))
            return jsonResponse(failedReply(70, u"Song not found"_s));
        const auto &[bytes, contentType] = m_audio.value(id);
        // The request is passed along so the file reply can follow its Range header.
        return TestHttpResponse::file(request, bytes, contentType);
    }

    if (endpoint == u"getCoverArt"_s) {
        const QString id = request.queryValue(u"id"_s);
        if (!m_covers.contains(id))
            return jsonResponse(failedReply(70, u"Artwork not found"_s));
        return TestHttpResponse::file(request, m_covers.value(id), "image/png");
    }

    // Unknown endpoints that pass the signature check get plain text, not a Subsonic envelope.
    return TestHttpResponse::text(404, "404 page not found\n");
}
