/*
 * Writes a song list as JSON bytes by hand: an array of objects whose keys come in alphabetical
 * order, with strings escaped and encoded to UTF-8 one unit at a time and numbers in their
 * shortest form. The helpers all append to one buffer. appendKey adds the leading comma, so the
 * first key of each object is written inline. A song with a non-finite duration or an invalid date
 * stops the whole write.
 */
#include "models/SongListJson.h"

#include <QLocale>

#include <cmath>
#include <string_view>

namespace {

char hexDigit(unsigned value)
{
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

void appendEscape(QByteArray &out, char16_t unit)
{
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hexDigit((unit >> shift) & 0xf);
}

// A JSON string as QJsonDocument writes it: quote, backslash and control characters escaped (the
// short forms where JSON has them), everything else as UTF-8, and a surrogate without its pair
// (which UTF-8 cannot hold) as its \u escape.
void appendString(QByteArray &out, QStringView text)
{
    out += '"';
    const char16_t *unit = text.utf16();
    const char16_t *const end = unit + text.size();
    while (unit != end) {
        const char16_t u = *unit++;
        if (u < 0x80) {
            // Printable ASCII other than the quote and the backslash goes out as one byte.
            if (u >= 0x20 && u != u'"' && u != u'\\') {
                out += char(u);
                continue;
            }
            out += '\\';
            switch (u) {
            case u'"': out += '"'; break;
            case u'\\': out += '\\'; break;
            case u'\b': out += 'b'; break;
            case u'\f': out += 'f'; break;
            case u'\n': out += 'n'; break;
            case u'\r': out += 'r'; break;
            case u'\t': out += 't'; break;
            default:
                out += "u00";
                out += hexDigit(u >> 4);
                out += hexDigit(u & 0xf);
            }
        } else if (u < 0x800) {
            // U+0080 to U+07FF take two UTF-8 bytes: é (0xE9) becomes 0xC3 0xA9.
            out += char(0xc0 | (u >> 6));
            out += char(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u)) {
            out += char(0xe0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3f));
            out += char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && unit != end && QChar::isLowSurrogate(*unit)) {
            const char32_t point = QChar::surrogateToUcs4(u, *unit++);
            out += char(0xf0 | (point >> 18));
            out += char(0x80 | ((point >> 12) & 0x3f));
            out += char(0x80 | ((point >> 6) & 0x3f));
            out += char(0x80 | (point & 0x3f));
        } else {
            // A low surrogate seen first, or a high one with no low after it.
            appendEscape(out, u);
        }
    }
    out += '"';
}

// A key after the object's first.
void appendKey(QByteArray &out, std::string_view key)
{
    out += ",\"";
    out.append(key.data(), qsizetype(key.size()));
    out += "\":";
}

void appendNumber(QByteArray &out, double value)
{
    // The shortest text that reads back as the same double: 180.0 is written 180.
    out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

std::optional<QByteArray> SongListJson::write(const QList<Song> &songs)
{
    QByteArray out;
    out.reserve(songs.size() * 300 + 2);
    out += '[';
    for (const Song &song : songs) {
        // One song that cannot be written throws away everything written so far, and the list gets
        // nothing.
        if (!std::isfinite(song.duration()) || !song.dateAdded().isValid())
            return std::nullopt;
        // Before the first song, the buffer holds only the opening bracket, so every later song is
        // preceded by a comma.
        if (out.size() > 1)
            out += ',';
        // QJsonObject keeps its keys sorted, and writes them so.
        out += "{\"album\":";
        appendString(out, song.album());
        appendKey(out, "albumId");
        appendString(out, song.albumId());
        appendKey(out, "artist");
        appendString(out, song.artist());
        // Base64 text holds no character that JSON escapes, so it is quoted as is; the key is left
        // out when the song has no cover bytes.
        if (const std::optional<QByteArray> &artwork = song.artworkData()) {
            appendKey(out, "artworkData");
            out += '"' + artwork->toBase64() + '"';
        }
        appendKey(out, "dateAdded");
        // Milliseconds since the reference date divided by 1000: a date 90,500 ms after it is
        // written 90.5.
        appendNumber(out, double(song.dateAdded().toMSecsSinceEpoch() - kReferenceDateMSecsSinceEpoch) / 1000.0);
        appendKey(out, "duration");
        appendNumber(out, song.duration());
        if (const std::optional<QString> &lyrics = song.embeddedLyrics()) {
            appendKey(out, "embeddedLyrics");
            appendString(out, *lyrics);
        }
        appendKey(out, "id");
        appendString(out, song.id());
        appendKey(out, "title");
        appendString(out, song.title());
        appendKey(out, "trackNumber");
        out += QByteArray::number(song.trackNumber());
        out += '}';
    }
    out += ']';
    return out;
}
