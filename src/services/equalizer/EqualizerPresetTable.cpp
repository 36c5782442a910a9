/*
 * Holds the preset table as one constant row per preset and answers every lookup from it. The rows
 * are in enumeration order, which a compile-time check enforces, so a preset finds its row by its
 * own value without a search. Only fromRawValue scans, comparing the text against each preset's
 * enumeration key name.
 */
#include "services/equalizer/EqualizerPresetTable.h"

#include <QMetaEnum>

namespace {

using Preset = EqualizerService::EqualizerPreset;
using Gains = std::array<float, EqualizerService::kBandCount>;

// One preset's screen text, symbol name and gains; the text fields point at string literals that
// live for the whole program.
struct Row
{
    Preset preset;
    const char16_t *displayName;
    const char *icon;
    const char16_t *description;
    Gains gains;
};

// In the order of the preset grid.
constexpr std::array<Row, 14> kRows{{
    {Preset::flat, u"平坦", "waveform", u"无音效处理", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {Preset::rock, u"摇滚", "guitars", u"增强中高频，适合摇滚乐", {5, 4, 3, 1, -1, 0, 2, 3, 4, 4}},
    {Preset::pop, u"流行", "music.mic", u"温暖的中频，适合流行音乐", {-1, 1, 3, 4, 3, 1, 0, 1, 2, 2}},
    {Preset::jazz, u"爵士", "music.quarternote.3", u"平滑的高频，适合爵士乐", {3, 2, 1, 2, -2, -2, 0, 2, 3, 4}},
    {Preset::classical, u"古典", "pianokeys", u"宽广的动态范围，适合古典乐", {4, 3, 2, 1, -1, -1, 0, 2, 3, 4}},
    {Preset::electronic, u"电子", "bolt.fill", u"强劲的低音和高音，适合电子乐", {5, 4, 2, 0, -2, 2, 1, 3, 4, 5}},
    {Preset::hiphop, u"嘻哈", "headphones", u"加强低音，适合嘻哈音乐", {5, 5, 3, 1, -1, -1, 1, 0, 2, 3}},
    {Preset::rnb, u"R&B", "heart.fill", u"温暖饱满，适合R&B音乐", {3, 6, 4, 1, -2, -1, 2, 3, 3, 2}},
    {Preset::acoustic, u"原声", "music.note", u"自然清晰，适合原声音乐", {4, 3, 2, 1, 1, 1, 2, 2, 3, 2}},
    {Preset::bass, u"重低音", "speaker.wave.3.fill", u"显著增强低音效果", {6, 5, 4, 2, 0, -1, -1, 0, 0, 0}},
    {Preset::treble, u"高音增强", "waveform.path.ecg", u"增强高音清晰度", {0, 0, 0, 0, 0, 1, 2, 4, 5, 6}},
    {Preset::vocal, u"人声", "person.wave.2", u"突出人声，适合有声读物", {-2, -1, 0, 2, 4, 4, 3, 1, 0, -1}},
    {Preset::lateNight, u"深夜模式", "moon.fill", u"降低高频，夜间听更舒适", {4, 3, 2, 1, 0, 0, -1, -2, -3, -4}},
    {Preset::custom, u"自定义", "slider.horizontal.3", u"自定义调整", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
}};

// Holds when each row's preset equals its index. Moving a row or an enumerator without moving the
// other stops the build at the static_assert below.
constexpr bool rowsFollowTheEnumeration()
{
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        if (static_cast<std::size_t>(kRows[i].preset) != i)
            return false;
    }
    return true;
}
static_assert(rowsFollowTheEnumeration(), "a preset is looked up by its position in the table");

// preset must be one of the declared cases, because its value is used unchecked as the index.
const Row &rowOf(Preset preset)
{
    return kRows[static_cast<std::size_t>(preset)];
}

} // namespace

const QList<Preset> &EqualizerPresetTable::allCases()
{
    // Built once, on the first call, from the row order, so the grid follows the table's order.
    static const QList<Preset> cases = [] {
        QList<Preset> list;
        for (const Row &row : kRows)
            list.append(row.preset);
        return list;
    }();
    return cases;
}

QString EqualizerPresetTable::rawValue(Preset preset)
{
    // The key comes from the enumeration's registration with Qt's meta-object system. Renaming an
    // enumerator therefore changes the stored form, and stored text with the old name no longer
    // matches in fromRawValue.
    return QString::fromLatin1(QMetaEnum::fromType<Preset>().valueToKey(static_cast<int>(preset)));
}

std::optional<Preset> EqualizerPresetTable::fromRawValue(const QString &raw)
{
    for (const Row &row : kRows) {
        if (rawValue(row.preset) == raw)
            return row.preset;
    }
    return std::nullopt;
}

QString EqualizerPresetTable::displayName(Preset preset)
{
    return QString::fromUtf16(rowOf(preset).displayName);
}

QString EqualizerPresetTable::icon(Preset preset)
{
    return QString::fromLatin1(rowOf(preset).icon);
}

QString EqualizerPresetTable::description(Preset preset)
{
    return QString::fromUtf16(rowOf(preset).description);
}

std::array<float, EqualizerService::kBandCount> EqualizerPresetTable::bandValues(Preset preset)
{
    return rowOf(preset).gains;
}
