/*
 * Turns the equalizer service's state into the screen's texts and flags, and forwards the screen's
 * actions to it. Every property read asks the service afresh, and four service signals all feed
 * the one stateChanged, so any of them makes the screen re-read each property. The sliders' pixel
 * arithmetic is delegated to EqualizerBandGeometry, and setBandAt writes a band only when that
 * arithmetic yields a gain.
 */
#include "viewmodels/nowplaying/EqualizerViewModel.h"

#include "services/equalizer/EqualizerService.h"
#include "viewmodels/nowplaying/EqualizerBandGeometry.h"

#include <cmath>

EqualizerViewModel::EqualizerViewModel(QObject *parent)
    : EqualizerViewModel(EqualizerService::shared(), parent)
{
}

EqualizerViewModel::EqualizerViewModel(EqualizerService &equalizer, QObject *parent)
    : QObject(parent)
    , m_equalizer(equalizer)
{
    connect(&equalizer, &EqualizerService::isEnabledChanged, this, &EqualizerViewModel::stateChanged);
    connect(&equalizer, &EqualizerService::isEngineRunningChanged, this, &EqualizerViewModel::stateChanged);
    connect(&equalizer, &EqualizerService::currentPresetChanged, this, &EqualizerViewModel::stateChanged);
    connect(&equalizer, &EqualizerService::preampGainChanged, this, &EqualizerViewModel::stateChanged);
}

bool EqualizerViewModel::isTakingEffect() const
{
    // A switched-on equalizer whose engine is not running does not count.
    return m_equalizer.isEnabled() && m_equalizer.isEngineRunning();
}

QString EqualizerViewModel::statusLine() const
{
    if (!m_equalizer.isEnabled())
        return QStringLiteral("已关闭");
    // Names the current preset after a fixed prefix, including the custom one.
    return QStringLiteral("已启用 - ") + m_equalizer.presetDisplayName(m_equalizer.currentPreset());
}

QString EqualizerViewModel::preampText() const
{
    return decibelText(m_equalizer.preampGain());
}

QObject *EqualizerViewModel::equalizerObject() const
{
    return &m_equalizer;
}

QVariantList EqualizerViewModel::presetCards() const
{
    QVariantList cards;
    // Built on each read but exposed as CONSTANT, so the screen reads it once. Custom is skipped,
    // and each card's preset is the enum's integer value, the same number selectPreset takes back.
    for (const QVariant &value : m_equalizer.allPresets()) {
        const auto preset = value.value<EqualizerService::EqualizerPreset>();
        if (preset == EqualizerService::EqualizerPreset::custom)
            continue;
        cards.append(QVariantMap{{QStringLiteral("preset"), int(preset)},
                                 {QStringLiteral("name"), m_equalizer.presetDisplayName(preset)},
                                 {QStringLiteral("icon"), m_equalizer.presetIcon(preset)}});
    }
    return cards;
}

int EqualizerViewModel::currentPreset() const
{
    return int(m_equalizer.currentPreset());
}

bool EqualizerViewModel::isCustom() const
{
    return m_equalizer.currentPreset() == EqualizerService::EqualizerPreset::custom;
}

QString EqualizerViewModel::presetDescription() const
{
    return m_equalizer.presetDescription(m_equalizer.currentPreset());
}

void EqualizerViewModel::selectPreset(int preset)
{
    // Accepts 0 up to custom's integer value; any other number from the screen is dropped without
    // a write.
    if (preset < 0 || preset > int(EqualizerService::EqualizerPreset::custom))
        return;
    m_equalizer.setCurrentPreset(EqualizerService::EqualizerPreset(preset));
}

void EqualizerViewModel::reset()
{
    m_equalizer.reset();
}

void EqualizerViewModel::setBandAt(int band, double y, double height)
{
    if (const std::optional<float> gain = EqualizerBandGeometry::gainAt(y, height))
        m_equalizer.setBand(band, *gain);
}

double EqualizerViewModel::knobY(double gainDb, double height)
{
    return EqualizerBandGeometry::knobY(gainDb, height);
}

double EqualizerViewModel::fillLength(double gainDb, double height)
{
    return EqualizerBandGeometry::fillLength(gainDb, height);
}

QString EqualizerViewModel::decibelText(double gainDb)
{
    // Qt's formatting writes a gain of exactly nothing as "+0.0", a stored "-0" too; a small cut
    // keeps its sign, as on the bands.
    return QString::asprintf("%+.1f dB", gainDb);
}

QString EqualizerViewModel::gainText(double gainDb)
{
    // Non-finite gains print as "+0". For example, 3.4 gives "+3" and −0.4 gives "-0", keeping the
    // value's sign.
    return QString::asprintf("%+.0f", std::isfinite(gainDb) ? gainDb : 0.0);
}
