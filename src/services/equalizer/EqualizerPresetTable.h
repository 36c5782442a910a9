#pragma once

#include "services/equalizer/EqualizerService.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The fixed table of equalizer presets: what each is called on screen, its symbol, its one-line
// description and its ten gains (dB, 32 Hz band first). `custom` carries ten zeros that are never
// applied: choosing it keeps the gains as they are.
class EqualizerPresetTable
{
public:
    using Preset = EqualizerService::EqualizerPreset;

    // Every preset in the order of the preset grid.
    static const QList<Preset> &allCases();

    // The stored form: the case name itself ("lateNight").
    static QString rawValue(Preset preset);
    // Exact, case-sensitive match of a stored form; nothing for any other text.
    static std::optional<Preset> fromRawValue(const QString &raw);

    static QString displayName(Preset preset);
    static QString icon(Preset preset);
    static QString description(Preset preset);
    static std::array<float, EqualizerService::kBandCount> bandValues(Preset preset);
};
