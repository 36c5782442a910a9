/*
 * Holds the two lyric alignments in one case table and maps each to a Qt alignment flag.
 */
#include "services/theme/LyricsAlignment.h"

#include "services/theme/AppearanceCases.h"

namespace LyricsAlignment {

namespace {

constexpr AppearanceCases<Value, 2> kCases({{
    {Left, "left", "左对齐"},
    {Center, "center", "居中"},
}});

} // namespace

QList<Value> allCases() { return kCases.allCases(); }
QString rawValue(Value value) { return kCases.rawValue(value); }
std::optional<Value> fromRawValue(const QString &raw) { return kCases.fromRawValue(raw); }
QString displayName(Value value) { return kCases.displayName(value); }
QList<AppearanceChoice> choices() { return kCases.choices(); }

// Only Left maps to AlignLeft; Center, and any other value, gives AlignHCenter, as does
// frameAlignment below.
Qt::Alignment textAlignment(Value value)
{
    return value == Left ? Qt::AlignLeft : Qt::AlignHCenter;
}

Qt::Alignment frameAlignment(Value value)
{
    return value == Left ? Qt::AlignLeft : Qt::AlignHCenter;
}

} // namespace LyricsAlignment
