/*
 * Keeps the equalizer settings, pushes them to the shared unit and persists them. Each setter
 * stores its value, emits, applies parametersFor to the unit and asks saveSettings for a write.
 * The write is deferred to a queued writeSettings, so several changes in one event-loop turn
 * produce one write. m_isApplyingPreset marks gain changes made by the service itself, so setBands
 * leaves the preset alone. Transport calls are forwarded to the engine and its signals are passed
 * on.
 */
#include "services/equalizer/EqualizerService.h"

#include "platform/DecimalText.h"
#include "platform/DefaultsStore.h"
#include "platform/LogCategories.h"
#include "platform/SharedInstance.h"
#include "platform/audio/AudioSink.h"
#include "services/equalizer/EqualizerPresetTable.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString kEnabledKey = QStringLiteral("equalizer_enabled");
const QString kPresetKey = QStringLiteral("equalizer_preset");
const QString kBandsKey = QStringLiteral("equalizer_bands");
const QString kPreampKey = QStringLiteral("equalizer_preamp");
constexpr float kBandwidthOctaves = 1.0f;

// A gain that is not a number would silence every track.
float sliderGain(float gainDb)
{
    return std::isnan(gainDb) ? 0.0f : float(EqualizerService::gainRange().clamped(gainDb));
}

// A stored gain list counts only as ten numbers; anything else is ignored as a whole.
std::optional<QList<float>> storedGains(const std::optional<QVariantList> &stored)
{
    // Only integer and double values qualify. A list holding a string such as "3" or a null is
    // rejected whole, as is a list of the wrong length. Non-finite doubles pass here and are
    // refused later by setBands.
    if (!stored || stored->size() != EqualizerService::kBandCount)
        return std::nullopt;
    QList<float> gains;
    for (const QVariant &value : *stored) {
        const int type = value.typeId();
        if (type != QMetaType::Double && type != QMetaType::LongLong && type != QMetaType::Int)
            return std::nullopt;
        gains.append(value.toFloat());
    }
    return gains;
}

QList<float> toList(const std::array<float, EqualizerService::kBandCount> &gains)
{
    return QList<float>(gains.begin(), gains.end());
}

} // namespace

QStringList EqualizerService::frequencyLabels()
{
    return {QStringLiteral("32"), QStringLiteral("64"), QStringLiteral("125"), QStringLiteral("250"),
            QStringLiteral("500"), QStringLiteral("1K"), QStringLiteral("2K"), QStringLiteral("4K"),
            QStringLiteral("8K"), QStringLiteral("16K")};
}

EqualizerService::EqualizerService(DefaultsStore &defaults, MediaPlayer::SinkFactory sinkFactory, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_equalizer(std::make_shared<ParametricEqualizer>())
    , m_engine(m_equalizer, sinkFactory ? std::move(sinkFactory) : MediaPlayer::SinkFactory(&AudioSink::create))
{
    // Failure, waiting and server-request signals are forwarded unchanged; prepared goes through
    // onFilePrepared so that the unit is updated first.
    connect(&m_engine, &AudioEngine::failed, this, &EqualizerService::playbackFailed);
    connect(&m_engine, &AudioEngine::isWaitingForOutputChanged, this, &EqualizerService::isWaitingForOutputChanged);
    connect(&m_engine, &AudioEngine::serverRequested, this, &EqualizerService::serverRequested);
    connect(&m_engine, &AudioEngine::prepared, this, &EqualizerService::onFilePrepared);
    connect(&m_engine, &AudioEngine::preparationFailed, this, &EqualizerService::preparationFailed);
    qCInfo(lcEqualizer).noquote() << QStringLiteral("🎛️ 均衡器: 音频引擎初始化完成");
    // loadSettings leaves a queued write pending. The direct write that follows clears
    // m_savePending, so the queued call later finds nothing to do.
    loadSettings();
    // The values read back are in the store as soon as the service exists.
    writeSettings();
}

EqualizerService::~EqualizerService()
{
    // Flushes a save still pending, because a queued call to a destroyed object is never
    // delivered; with nothing pending, nothing is written.
    writeSettings();
}

EqualizerService &EqualizerService::shared()
{
    return SharedInstance<EqualizerService>::current();
}

void EqualizerService::setIsEnabled(bool enabled)
{
    m_isEnabled = enabled;
    emit isEnabledChanged(m_isEnabled);
    saveSettings();
    updateEqualizerBands();
}

void EqualizerService::setCurrentPreset(EqualizerPreset preset)
{
    m_currentPreset = preset;
    emit currentPresetChanged(m_currentPreset);
    // applyPreset's setBands sees m_isApplyingPreset and does not switch back to custom; choosing
    // custom never calls setBands, so the two setters cannot loop.
    if (preset != EqualizerPreset::custom)
        applyPreset(preset);
    saveSettings();
}

void EqualizerService::setBands(const QList<float> &bands)
{
    if (bands.size() != kBandCount) {
        qCWarning(lcEqualizer).noquote() << QStringLiteral("🎛️ 均衡器: 频段数量应为 %1，收到 %2，已忽略").arg(kBandCount).arg(bands.size());
        return;
    }
    // A gain that is not a number (a drag on a collapsed slider, a broken caller) is refused
    // whole rather than turned into a gain nobody chose.
    if (!std::all_of(bands.cbegin(), bands.cend(), [](float gain) { return std::isfinite(gain); }))
        return;
    // Each gain passes through sliderGain, so a slider dragged past either end stores that end of
    // gainRange.
    m_bands.clear();
    for (float gain : bands)
        m_bands.append(sliderGain(gain));
    emit bandsChanged(m_bands);
    updateEqualizerBands();
    // A gain change from outside selects custom. That selection's own save request folds into the
    // same pending write as the save below.
    if (!m_isApplyingPreset)
        setCurrentPreset(EqualizerPreset::custom);
    saveSettings();
}

void EqualizerService::setPreampGain(float gainDb)
{
    if (!std::isfinite(gainDb))
        return;
    m_preampGain = sliderGain(gainDb);
    emit preampGainChanged(m_preampGain);
    updateEqualizerBands();
    saveSettings();
}

bool EqualizerService::prepareToPlay(const QUrl &fileUrl, QString *errorText)
{
    return m_engine.prepareToPlay(fileUrl, errorText);
}

void EqualizerService::onFilePrepared()
{
    updateEqualizerBands();
    qCInfo(lcEqualizer).noquote() << QStringLiteral("🎛️ 均衡器: 准备播放 ") + QFileInfo(m_engine.filePath()).fileName();
    // isEngineRunningChanged(true) is emitted only for the first prepared file; later files emit
    // only filePrepared.
    if (!m_engineRunningAnnounced) {
        m_engineRunningAnnounced = true;
        emit isEngineRunningChanged(true);
    }
    emit filePrepared();
}

void EqualizerService::play()
{
    m_engine.play();
}

void EqualizerService::pause()
{
    m_engine.pause();
}

void EqualizerService::stop()
{
    m_engine.stop();
}

void EqualizerService::closeOutput()
{
    m_engine.closeOutput();
}

void EqualizerService::seek(double seconds)
{
    m_engine.seek(seconds);
}

void EqualizerService::setVolume(float volume)
{
    m_engine.setVolume(volume);
}

void EqualizerService::setBand(int index, float gainDb)
{
    // An index outside 0 to kBandCount-1 is ignored. Otherwise the whole list goes through
    // setBands, so setBand(3, 20) is clamped and makes the preset custom, like any slider move.
    if (index < 0 || index >= kBandCount)
        return;
    QList<float> changed = m_bands;
    changed[index] = gainDb;
    setBands(changed);
}

void EqualizerService::applyPreset(EqualizerPreset preset)
{
    if (preset == EqualizerPreset::custom)
        return;
    // The flag keeps setBands from selecting custom: applyPreset(jazz) while rock is selected
    // loads jazz's gains, and rock stays selected.
    m_isApplyingPreset = true;
    setBands(toList(EqualizerPresetTable::bandValues(preset)));
    m_isApplyingPreset = false;
}

void EqualizerService::reset()
{
    // Choosing flat loads its ten zero gains. Both steps ask for a save, and the requests become
    // one write.
    setCurrentPreset(EqualizerPreset::flat);
    setPreampGain(0.0f);
}

QVariantList EqualizerService::allPresets() const
{
    QVariantList presets;
    for (EqualizerPreset preset : EqualizerPresetTable::allCases())
        presets.append(QVariant::fromValue(preset));
    return presets;
}

QString EqualizerService::presetDisplayName(EqualizerPreset preset) const
{
    return EqualizerPresetTable::displayName(preset);
}

QString EqualizerService::presetIcon(EqualizerPreset preset) const
{
    return EqualizerPresetTable::icon(preset);
}

QString EqualizerService::presetDescription(EqualizerPreset preset) const
{
    return EqualizerPresetTable::description(preset);
}

ParametricEqualizer::Parameters EqualizerService::parametersFor(bool enabled, const QList<float> &bands,
                                                                 float preampGain)
{
    ParametricEqualizer::Parameters parameters;
    // When off, the global gain is 0 and every band is bypassed with gain 0, whatever the stored
    // values. A gain list shorter than kBandCount gives 0 dB for the missing bands.
    parameters.globalGainDb = enabled ? preampGain : 0.0f;
    for (int b = 0; b < kBandCount; ++b) {
        ParametricEqualizer::Band &band = parameters.bands[b];
        band.frequencyHz = frequencies[b];
        band.bandwidthOctaves = kBandwidthOctaves;
        band.gainDb = enabled && b < bands.size() ? bands[b] : 0.0f;
        band.bypass = !enabled;
    }
    return parameters;
}

void EqualizerService::updateEqualizerBands()
{
    m_equalizer->setParameters(parametersFor(m_isEnabled, m_bands, m_preampGain));

    qCInfo(lcEqualizer).noquote() << QStringLiteral("🎛️ 均衡器更新: %1, 预设: %2, 前级: %3dB")
                                         .arg(m_isEnabled ? QStringLiteral("启用") : QStringLiteral("关闭"),
                                              EqualizerPresetTable::displayName(m_currentPreset), DecimalText::of(m_preampGain));
    if (m_isEnabled) {
        QStringList gains;
        for (float gain : m_bands)
            gains.append(QString::asprintf("%.0f", static_cast<double>(gain)));
        qCInfo(lcEqualizer).noquote() << QStringLiteral("🎛️ 频段: ") + gains.join(QStringLiteral(", "));
    }
}

void EqualizerService::saveSettings()
{
    // A slider step changes the gains and the preset, each asking for a save: the file is written
    // once, after the event-loop turn, with what holds then.
    if (m_savePending)
        return;
    m_savePending = true;
    QMetaObject::invokeMethod(this, &EqualizerService::writeSettings, Qt::QueuedConnection);
}

void EqualizerService::writeSettings()
{
    // A call with nothing pending returns without writing; this covers the queued call that
    // follows the constructor's direct write.
    if (!m_savePending)
        return;
    m_savePending = false;
    QVariantList gains;
    for (float gain : m_bands)
        gains.append(static_cast<double>(gain));
    // All four keys go in one setValues call. The preset is stored by its enumeration key name,
    // and the gains as doubles.
    m_defaults.setValues({{kEnabledKey, m_isEnabled},
                          {kPresetKey, EqualizerPresetTable::rawValue(m_currentPreset)},
                          {kBandsKey, gains},
                          {kPreampKey, static_cast<double>(m_preampGain)}});
}

void EqualizerService::loadSettings()
{
    // Every assignment below writes all four values back, so all are read before any is set.
    const bool enabled = m_defaults.boolValue(kEnabledKey).value_or(false);
    // A missing switch falls back to off and a missing preamp to 0. A missing or unknown preset
    // name, or an invalid gain list, leaves the current preset and gains as they were.
    const std::optional<QString> presetText = m_defaults.stringValue(kPresetKey);
    const std::optional<QList<float>> gains = storedGains(m_defaults.arrayValue(kBandsKey));
    const auto preamp = static_cast<float>(m_defaults.doubleValue(kPreampKey).value_or(0.0));

    setIsEnabled(enabled);
    if (const std::optional<EqualizerPreset> preset =
            presetText ? EqualizerPresetTable::fromRawValue(*presetText) : std::nullopt) {
        m_isApplyingPreset = true;
        setCurrentPreset(*preset);
        m_isApplyingPreset = false;
    }
    // Valid stored gains overwrite the gains the stored preset just loaded. The flag is set so the
    // stored preset stays selected even when the two differ.
    if (gains) {
        m_isApplyingPreset = true;
        setBands(*gains);
        m_isApplyingPreset = false;
    }
    setPreampGain(preamp);
}
