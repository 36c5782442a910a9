#pragma once

#include "support/TestHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// A Subsonic server as Navidrome answers, on TestHttpServer (no Subsonic server is packaged for
// Debian). Every call below "/rest/" is checked as a real server checks it: u, t, s, v and c on
// every call and f on the JSON calls (error 10 when one is missing), the token against MD5 of the
// password it knows and the salt (error 40 when the user or token is wrong). Replies wear the real
// envelope ("subsonic-response" with status, version, type, serverVersion, openSubsonic) and songs
// carry every field a real server sends, also those the client ignores.
//
// It serves ping, getRandomSongs, search3 (substring of title, artist or album), both lyrics calls
// (getLyricsBySongId in the structured "lyricsList" shape real servers use, or in the classic
// "lyrics" shape; getLyrics by artist and title), stream (the audio bytes, with Range) and
// getCoverArt (an image). Any call's answer can be replaced for a test of bad replies. Every
// request is recorded by the HTTP server.
//
// Main thread only, like TestHttpServer.
class SubsonicTestServer : public QObject
{
    Q_OBJECT

public:
    struct Track
    {
        QString id;
        QString title;
        QString artist;
        QString album;
        QString albumId;
        qint64 duration = 0;
        qint64 track = 0;
        QString coverArt;
    };

    enum class LyricsShape {
        Structured, // "lyricsList" → "structuredLyrics" (what real servers send for the by-id call)
        Classic,    // "lyrics" → "value"
    };

    SubsonicTestServer(QString username, QString password, QObject *parent = nullptr);

    bool listen();
    // The address a user types: "http://127.0.0.1:<port>" (the API lives under "/rest").
    QString serverURL() const;
    TestHttpServer &http() { return m_http; }

    void setPassword(const QString &password) { m_password = password; }
    void addTrack(const Track &track);
    // A song object exactly as given, for malformed songs.
    void addRawSong(const QJsonObject &song);
    // Synced lines (start in milliseconds, text) for the by-id call; an empty list answers with no
    // lyrics in that shape. offsetMs goes into the structured entries' "offset" (positive = earlier).
    void setLyricsById(const QString &songId, LyricsShape shape, const QList<std::pair<qint64, QString>> &lines,
                       qint64 offsetMs = 0);
    // Unsynced text for the by-id call in the structured shape.
    void setPlainLyricsById(const QString &songId, const QStringList &lines);
    void setLyricsByArtistTitle(const QString &artist, const QString &title, const QString &value);
    void setAudio(const QString &songId, const QByteArray &bytes, const QByteArray &contentType);
    void setCover(const QString &coverId, const QByteArray &imageBytes);
    // Answers every call of the endpoint ("getRandomSongs.view" or "getRandomSongs") with this,
    // after the signature check; takes the override away with std::nullopt.
    void overrideReply(const QString &endpoint, std::optional<TestHttpResponse> response);

    // The requests that reached the endpoint ("ping" or "ping.view").
    QList<TestHttpRequest> calls(const QString &endpoint) const;

    // A reply in the real envelope with the payload's keys merged in.
    static QByteArray okReply(const QJsonObject &payload = {});
    static QByteArray failedReply(int code, const QString &message);
    // A song object with every field a real server sends.
    static QJsonObject songJson(const Track &track);

private:
    TestHttpResponse answer(const TestHttpRequest &request);
    // The Subsonic error of a request that fails the checks, if any.
    std::optional<TestHttpResponse> checkSignature(const TestHttpRequest &request, bool jsonCall) const;

    TestHttpServer m_http;
    QString m_username;
    QString m_password;
    QJsonArray m_songs;
    QHash<QString, QJsonObject> m_lyricsById;
    QHash<QString, QJsonObject> m_lyricsByArtistTitle;
    QHash<QString, std::pair<QByteArray, QByteArray>> m_audio;
    QHash<QString, QByteArray> m_covers;
    QHash<QString, TestHttpResponse> m_overrides;
};
