/*
 * Decodes Subsonic reply bodies into the plain records of the header. decode parses the body and
 * requires an object holding "subsonic-response". It then reads the base keys and hands the same
 * reader to each public call's lambda for its payload, so a fault anywhere fails the whole result.
 * Nested objects and arrays get their own readers, and their errors reach the owner prefixed with
 * the key and, for arrays, the element's index. lrcText turns structured lyrics into LRC text
 * through lrcTime and shifted.
 */
#include "models/SubsonicReply.h"

#include "models/JsonObjectReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// None of these records holds a date; a date form is passed only because every reader takes one.
constexpr JsonDateForm kNoDates = JsonDateForm::SecondsSinceReferenceDate;

// Reads one element of an array that must be an object; a fault names the element's place.
template <typename Read>
auto readObjects(JsonObjectReader &owner, const QString &key, const QJsonArray &array, Read read)
{
    using Record = decltype(read(std::declval<JsonObjectReader &>()));
    QList<Record> records;
    records.reserve(array.size());
    // The loop ends at the first bad element, so only the first fault is reported, as in: key
    // "song" element 3 is not an object. The records read so far are still returned, but the owner
    // has failed, so the caller's failure check discards them.
    for (qsizetype index = 0; index < array.size() && !owner.failed(); ++index) {
        const QJsonValue element = array.at(index);
        if (!element.isObject()) {
            owner.fail(u"key \"%1\" element %2 is not an object"_s.arg(key).arg(index));
            break;
        }
        JsonObjectReader reader(element.toObject(), kNoDates);
        Record record = read(reader);
        if (reader.failed())
            owner.fail(u"key \"%1\" element %2: %3"_s.arg(key).arg(index).arg(reader.error()));
        else
            records.append(std::move(record));
    }
    return records;
}

// Reads an optional nested object with its own reader, passing its fault up.
template <typename Read>
auto readOptionalObject(JsonObjectReader &owner, const QString &key, Read read)
    -> std::optional<decltype(read(std::declval<JsonObjectReader &>()))>
{
    // When the owner yields no object, the result is absent and nothing is read.
    const auto object = owner.optionalObject(key);
    if (!object)
        return std::nullopt;
    JsonObjectReader reader(*object, kNoDates);
    auto record = read(reader);
    if (reader.failed()) {
        // The nested message is prefixed with the key, as in: key "error": followed by the inner
        // error.
        owner.fail(u"key \"%1\": %2"_s.arg(key, reader.error()));
        return std::nullopt;
    }
    return record;
}

SubsonicError readError(JsonObjectReader &reader)
{
    SubsonicError error;
    error.code = reader.optionalInteger(u"code"_s);
    error.message = reader.optionalString(u"message"_s);
    return error;
}

SubsonicSong readSong(JsonObjectReader &reader)
{
    SubsonicSong song;
    song.id = reader.requiredString(u"id"_s);
    song.title = reader.requiredString(u"title"_s);
    song.artist = reader.optionalString(u"artist"_s);
    song.album = reader.optionalString(u"album"_s);
    song.albumId = reader.optionalString(u"albumId"_s);
    song.duration = reader.optionalInteger(u"duration"_s);
    song.track = reader.optionalInteger(u"track"_s);
    song.coverArt = reader.optionalString(u"coverArt"_s);
    return song;
}

SubsonicSongList readSongList(JsonObjectReader &reader)
{
    SubsonicSongList list;
    if (const auto songs = reader.optionalArray(u"song"_s))
        list.song = readObjects(reader, u"song"_s, *songs, readSong);
    return list;
}

SubsonicLyrics readLyrics(JsonObjectReader &reader)
{
    SubsonicLyrics lyrics;
    lyrics.artist = reader.optionalString(u"artist"_s);
    lyrics.title = reader.optionalString(u"title"_s);
    lyrics.value = reader.optionalString(u"value"_s);
    return lyrics;
}

SubsonicLyricLine readLyricLine(JsonObjectReader &reader)
{
    SubsonicLyricLine line;
    line.start = reader.optionalInteger(u"start"_s);
    line.value = reader.requiredString(u"value"_s);
    return line;
}

SubsonicStructuredLyrics readStructuredLyrics(JsonObjectReader &reader)
{
    SubsonicStructuredLyrics lyrics;
    // synced is required; an entry without a "line" array has no lines.
    lyrics.synced = reader.requiredBool(u"synced"_s);
    lyrics.lang = reader.optionalString(u"lang"_s);
    lyrics.offset = reader.optionalInteger(u"offset"_s);
    if (const auto lines = reader.optionalArray(u"line"_s))
        lyrics.line = readObjects(reader, u"line"_s, *lines, readLyricLine);
    return lyrics;
}

SubsonicLyricsList readLyricsList(JsonObjectReader &reader)
{
    SubsonicLyricsList list;
    if (const auto entries = reader.optionalArray(u"structuredLyrics"_s))
        list.structuredLyrics = readObjects(reader, u"structuredLyrics"_s, *entries, readStructuredLyrics);
    return list;
}

void readBase(JsonObjectReader &reader, SubsonicBaseResponse &base)
{
    // status is read but not compared here: a reply that reports a failure still decodes, with its
    // error record.
    base.status = reader.requiredString(u"status"_s);
    base.version = reader.optionalString(u"version"_s);
    base.error = readOptionalObject(reader, u"error"_s, readError);
}

template <typename Envelope, typename ReadPayload>
JsonResult<SubsonicResponse<Envelope>> decode(const QByteArray &body, ReadPayload readPayload)
{
    using Result = JsonResult<SubsonicResponse<Envelope>>;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Result::failure(u"not JSON: "_s + parseError.errorString());
    if (!document.isObject())
        return Result::failure(u"the reply is not a JSON object"_s);
    JsonObjectReader top(document.object(), kNoDates);
    // The reply object must be present and must be an object; otherwise decoding fails before any
    // base key is read.
    const QJsonObject replyObject = top.requiredObject(u"subsonic-response"_s);
    if (top.failed())
        return Result::failure(top.error());
    JsonObjectReader reader(replyObject, kNoDates);
    SubsonicResponse<Envelope> response;
    readBase(reader, response.subsonicResponse);
    // The payload is read after the base keys and with the same reader, so one "subsonic-response"
    // prefix covers faults from either.
    readPayload(reader, response.subsonicResponse);
    if (reader.failed())
        return Result::failure(u"key \"subsonic-response\": "_s + reader.error());
    return Result::success(std::move(response));
}

QString lrcTime(qint64 milliseconds)
{
    // Negative starts show as zero. 83,456 ms gives 1 minute, 23 seconds and 45 hundredths,
    // "[01:23.45]". The last millisecond digit is dropped, and minutes past 99 simply take more
    // digits.
    const qint64 clamped = std::max<qint64>(0, milliseconds);
    const qint64 minutes = clamped / 60000;
    const qint64 seconds = (clamped / 1000) % 60;
    const qint64 hundredths = (clamped % 1000) / 10;
    return u"[%1:%2.%3]"_s.arg(minutes, 2, 10, QChar(u'0')).arg(seconds, 2, 10, QChar(u'0')).arg(hundredths, 2, 10, QChar(u'0'));
}

// start − offset, held at the ends of the range instead of overflowing.
qint64 shifted(qint64 start, qint64 offset)
{
    qint64 result = 0;
    // Overflow happens only at the ends: a start near the minimum minus a positive offset would
    // fall below it, so it stays at the minimum; a negative offset that pushes past the maximum
    // stays at the maximum.
    if (__builtin_sub_overflow(start, offset, &result))
        return offset > 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return result;
}

} // namespace

std::optional<QString> SubsonicLyricsList::lrcText() const
{
    // No entry gives nothing, while an entry with no lines gives an empty text.
    if (structuredLyrics.isEmpty())
        return std::nullopt;
    const auto synced = std::find_if(structuredLyrics.cbegin(), structuredLyrics.cend(),
                                     [](const SubsonicStructuredLyrics &entry) { return entry.synced; });
    // The first synced entry wins over earlier unsynced ones; when none is synced, the first entry
    // is used.
    const SubsonicStructuredLyrics &chosen = synced != structuredLyrics.cend() ? *synced : structuredLyrics.first();
    QStringList lines;
    lines.reserve(chosen.line.size());
    const qint64 offset = chosen.offset.value_or(0);
    for (const SubsonicLyricLine &line : chosen.line) {
        // A start of 1000 with offset 500 becomes "[00:00.50]". Lines of a synced entry that have
        // no start, and every line of an unsynced entry, are kept as bare text.
        if (chosen.synced && line.start)
            lines.append(lrcTime(shifted(*line.start, offset)) + line.value);
        else
            lines.append(line.value);
    }
    return lines.join(u'\n');
}

JsonResult<SubsonicPingResponse> SubsonicReply::decodePing(const QByteArray &body)
{
    // A ping reply has no payload, so only the base keys are read.
    return decode<SubsonicBaseResponse>(body, [](JsonObjectReader &, SubsonicBaseResponse &) {});
}

JsonResult<SubsonicSearch3Response> SubsonicReply::decodeSearch3(const QByteArray &body)
{
    return decode<SubsonicSearch3Envelope>(body, [](JsonObjectReader &reader, SubsonicSearch3Envelope &envelope) {
        // A reply without "searchResult3" still decodes, with that field absent.
        envelope.searchResult3 = readOptionalObject(reader, u"searchResult3"_s, readSongList);
    });
}

JsonResult<SubsonicRandomSongsResponse> SubsonicReply::decodeRandomSongs(const QByteArray &body)
{
    return decode<SubsonicRandomSongsEnvelope>(body, [](JsonObjectReader &reader, SubsonicRandomSongsEnvelope &envelope) {
        envelope.randomSongs = readOptionalObject(reader, u"randomSongs"_s, readSongList);
    });
}

JsonResult<SubsonicLyricsResponse> SubsonicReply::decodeLyrics(const QByteArray &body)
{
    return decode<SubsonicLyricsEnvelope>(body, [](JsonObjectReader &reader, SubsonicLyricsEnvelope &envelope) {
        // Both lyrics forms are read when present; a reply may carry either, both or neither.
        envelope.lyrics = readOptionalObject(reader, u"lyrics"_s, readLyrics);
        envelope.lyricsList = readOptionalObject(reader, u"lyricsList"_s, readLyricsList);
    });
}
