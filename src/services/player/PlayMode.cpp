/*
 * Maps each play mode to its stored raw value, icon symbol name and label through one table, and
 * defines the order toggled() cycles through.
 */
#include "services/player/PlayMode.h"

namespace PlayModes {

namespace {

struct Entry
{
    PlayMode mode;
    const char *rawValue;
    const char *icon;
    const char *description;
};

// One row per mode, read by rawValue(), icon() and description() alike; a new mode needs a row
// here as well as a place in allCases() and toggled().
const Entry kEntries[] = {
    {PlayMode::Sequential, "sequential", "list.number", "顺序播放"},
    {PlayMode::Shuffle, "shuffle", "shuffle", "随机播放"},
    {PlayMode::RepeatOne, "repeatOne", "repeat.1", "单曲循环"},
    {PlayMode::RepeatAll, "repeatAll", "repeat", "列表循环"},
};

const Entry &entry(PlayMode mode)
{
    for (const Entry &e : kEntries) {
        if (e.mode == mode)
            return e;
    }
    // A mode with no row falls back to the first row, Sequential's, so a lookup always yields a
    // row.
    return kEntries[0];
}

} // namespace

QString rawValue(PlayMode mode)
{
    // Raw values and icon names are plain ASCII read as Latin-1, while the labels hold Chinese and
    // are read as UTF-8 in description().
    return QString::fromLatin1(entry(mode).rawValue);
}

std::optional<PlayMode> fromRawValue(const QString &value)
{
    for (const Entry &e : kEntries) {
        if (value == QLatin1String(e.rawValue))
            return e.mode;
    }
    // An unknown or differently cased string gives nothing: "RepeatOne" does not match
    // "repeatOne".
    return std::nullopt;
}

QString icon(PlayMode mode)
{
    return QString::fromLatin1(entry(mode).icon);
}

QString description(PlayMode mode)
{
    return QString::fromUtf8(entry(mode).description);
}

QList<PlayMode> allCases()
{
    return {PlayMode::Sequential, PlayMode::Shuffle, PlayMode::RepeatOne, PlayMode::RepeatAll};
}

PlayMode toggled(PlayMode mode)
{
    switch (mode) {
    case PlayMode::Sequential:
        return PlayMode::RepeatAll;
    case PlayMode::RepeatAll:
        return PlayMode::Shuffle;
    case PlayMode::Shuffle:
        return PlayMode::RepeatOne;
    case PlayMode::RepeatOne:
        // RepeatOne closes the cycle by falling through to Sequential, which also catches any
        // value outside the four.
        break;
    }
    return PlayMode::Sequential;
}

} // namespace PlayModes
