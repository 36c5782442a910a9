// The Subsonic (Navidrome) client's readers: every reply it decodes (ping, search, random songs,
// lyrics, and the lyrics turned into LRC) and the stored server records. What must hold: the LRC
// written from synced structured lyrics parses back to the lines' times with the entry's offset
// taken away (to the hundredth of a second it writes; the two-digit minutes of the form hold up
// to 99:59.99), and a stored record reads back the same.
#include "FuzzSupport.h"

#include "models/NavidromeConfig.h"
#include "models/SubsonicReply.h"

#include "models/LyricLine.h"

#include <QJsonDocument>

#include <algorithm>

namespace {

constexpr qint64 kLongestLrcTimeMs = 100 * 60 * 1000;

// A line the LRC form can carry as it is: one line of text, no brackets that read as tags.
bool plainLine(const QString &text)
{
    if (text.trimmed().isEmpty())
        return false;
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'[' || c == u']' || c.category() == QChar::Other_Control || c.isSurrogate()
            || c == QChar(0x85) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

void requireTimesSurvive(const SubsonicLyricsList &list)
{
    const std::optional<QString> lrc = list.lrcText();
    const auto synced = std::find_if(list.structuredLyrics.cbegin(), list.structuredLyrics.cend(),
                                     [](const SubsonicStructuredLyrics &entry) { return entry.synced; });
    if (!lrc || synced == list.structuredLyrics.cend())
        return;
    // A positive offset shows a line earlier: its time is start − offset, and never before 0.
    const qint64 offset = synced->offset.value_or(0);
    QList<qint64> expected;
    for (const SubsonicLyricLine &line : synced->line) {
        if (!line.start || !plainLine(line.value))
            continue;
        qint64 time = 0;
        // Beyond the 64 bits the line lies far before the start, or far past what the form holds.
        if (__builtin_sub_overflow(*line.start, offset, &time))
            time = offset > 0 ? 0 : kLongestLrcTimeMs;
        time = std::max<qint64>(0, time);
        if (time < kLongestLrcTimeMs)
            expected.append(time / 10 * 10);
    }
    QList<qint64> parsed;
    for (const LyricLine &line : LyricLine::parse(*lrc))
        parsed.append(line.timeMs());
    for (const qint64 time : std::as_const(expected))
        FuzzSupport::require(parsed.contains(time));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    const QByteArray body = FuzzSupport::bytes(data, size);
    SubsonicReply::decodePing(body);
    SubsonicReply::decodeSearch3(body);
    SubsonicReply::decodeRandomSongs(body);
    if (const auto lyrics = SubsonicReply::decodeLyrics(body); lyrics.ok()) {
        if (const auto &list = lyrics.value().subsonicResponse.lyricsList)
            requireTimesSurvive(*list);
    }
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject()) {
        if (const JsonResult<NavidromeConfig> config = NavidromeConfig::fromJson(document.object()); config.ok())
            FuzzSupport::requireRoundTrip(config.value(), [](const QByteArray &stored) {
                return NavidromeConfig::fromJson(QJsonDocument::fromJson(stored).object());
            });
    }
    return 0;
}
