#pragma once

#include "models/JsonResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The JSON replies of a Subsonic (Navidrome) server, decoded strictly and whole. A reply is one
// object whose key "subsonic-response" holds the reply object: "status", the optional "version"
// and "error", and for the calls that return data one payload object.
//
// Strict means: a required key that is missing or null, or any value of the wrong JSON type
// (required or optional, anywhere), fails the whole reply; integers must be whole and fit 64 bits.
// Keys no record names are ignored. Nothing of a failed reply reaches the caller; the JsonResult's
// error says which key was wrong (for tests and fuzzing, never for the user).
//
// The records are plain values, decoded on whatever thread the caller runs on.

struct SubsonicError
{
    std::optional<qint64> code;
    std::optional<QString> message;
};

struct SubsonicSong
{
    QString id;
    QString title;
    std::optional<QString> artist;
    std::optional<QString> album;
    std::optional<QString> albumId;
    std::optional<qint64> duration; // whole seconds
    std::optional<qint64> track;
    std::optional<QString> coverArt;
};

// The payload of a random-song request ("randomSongs") and of a search ("searchResult3").
struct SubsonicSongList
{
    std::optional<QList<SubsonicSong>> song;
};
using SubsonicSearchResult3 = SubsonicSongList;

// The classic lyrics object ("lyrics"): the text as the server keeps it, LRC or plain lines.
struct SubsonicLyrics
{
    std::optional<QString> artist;
    std::optional<QString> title;
    std::optional<QString> value;
};

// The lyrics by song id as real servers send them ("lyricsList" with "structuredLyrics"): one
// entry per stored lyrics, synced ones with a start time in milliseconds on each line.
struct SubsonicLyricLine
{
    std::optional<qint64> start; // milliseconds
    QString value;
};

struct SubsonicStructuredLyrics
{
    bool synced = false;
    std::optional<QString> lang;
    // Milliseconds to take from every line's start: positive shows the lyrics earlier.
    std::optional<qint64> offset;
    QList<SubsonicLyricLine> line;
};

struct SubsonicLyricsList
{
    QList<SubsonicStructuredLyrics> structuredLyrics;

    // The first synced entry as LRC ("[mm:ss.xx]text" per line, its offset applied to every
    // start), else the first entry's lines as plain text; nothing when there is no entry.
    std::optional<QString> lrcText() const;
};

struct SubsonicBaseResponse
{
    QString status;
    std::optional<QString> version;
    std::optional<SubsonicError> error;
};

struct SubsonicSearch3Envelope : SubsonicBaseResponse
{
    std::optional<SubsonicSearchResult3> searchResult3;
};

struct SubsonicRandomSongsEnvelope : SubsonicBaseResponse
{
    std::optional<SubsonicSongList> randomSongs;
};

struct SubsonicLyricsEnvelope : SubsonicBaseResponse
{
    std::optional<SubsonicLyrics> lyrics;
    std::optional<SubsonicLyricsList> lyricsList;
};

// The top-level records: the reply object found under "subsonic-response".
template <typename Envelope>
struct SubsonicResponse
{
    Envelope subsonicResponse;
};
using SubsonicPingResponse = SubsonicResponse<SubsonicBaseResponse>;
using SubsonicSearch3Response = SubsonicResponse<SubsonicSearch3Envelope>;
using SubsonicRandomSongsResponse = SubsonicResponse<SubsonicRandomSongsEnvelope>;
using SubsonicLyricsResponse = SubsonicResponse<SubsonicLyricsEnvelope>;

// Decoding a whole reply body.
class SubsonicReply
{
public:
    SubsonicReply() = delete;

    static JsonResult<SubsonicPingResponse> decodePing(const QByteArray &body);
    static JsonResult<SubsonicSearch3Response> decodeSearch3(const QByteArray &body);
    static JsonResult<SubsonicRandomSongsResponse> decodeRandomSongs(const QByteArray &body);
    static JsonResult<SubsonicLyricsResponse> decodeLyrics(const QByteArray &body);
};
