#pragma once

#include "models/SettingRange.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/ParametricEqualizer.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <array>
#include <memory>

class DefaultsStore;

// The ten-band equalizer as the user sets it: the switch, the selected preset, ten band gains and
// the preamp, kept in the defaults store ("equalizer_enabled", "equalizer_preset",
// "equalizer_bands", "equalizer_preamp") and applied to the equalizer unit at once. Gains are kept
// within gainRange, which the band and preamp sliders span. Every assignment, also of an equal
// value, runs its rule, applies the unit, saves all four values (one write of the settings file
// per event-loop turn) and emits its changed signal:
//   - choosing a preset other than `custom` loads its gains; `custom` keeps the gains;
//   - assigning the gains from outside (a slider) makes the preset `custom`;
//   - the switch off leaves the unit passing the sound through unchanged.
//
// It also owns the equalizer's playback (AudioEngine) and offers the player its transport:
// prepare a local file (opened off the main thread; filePrepared() or preparationFailed() tells
// how it went), play, pause, stop, seek, volume, and the position, length, playing flag and end
// of file the player polls.
//
// Main thread only. The unit itself is handed to the audio side, which reads its parameters
// without locks.
class EqualizerService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(EqualizerPreset currentPreset READ currentPreset WRITE setCurrentPreset NOTIFY currentPresetChanged)
    // Gains in dB, the 32 Hz band first; always ten values.
    Q_PROPERTY(QList<float> bands READ bands WRITE setBands NOTIFY bandsChanged)
    // dB.
    Q_PROPERTY(float preampGain READ preampGain WRITE setPreampGain NOTIFY preampGainChanged)
    Q_PROPERTY(QStringList frequencyLabels READ frequencyLabels CONSTANT)
    // dB, of every band and the preamp.
    Q_PROPERTY(SettingRange gainRange READ gainRange CONSTANT)
    Q_PROPERTY(bool isEngineRunning READ isEngineRunning NOTIFY isEngineRunningChanged)

public:
    enum class EqualizerPreset {
        flat,       // 平坦: no change
        rock,       // 摇滚
        pop,        // 流行
        jazz,       // 爵士
        classical,  // 古典
        electronic, // 电子
        hiphop,     // 嘻哈
        rnb,        // R&B
        acoustic,   // 原声
        bass,       // 重低音
        treble,     // 高音增强
        vocal,      // 人声
        lateNight,  // 深夜模式
        custom,     // 自定义: the gains as the user moved them
    };
    Q_ENUM(EqualizerPreset)

    static constexpr int kBandCount = ParametricEqualizer::kBandCount;
    // Band centres in Hz and their captions under the sliders.
    static constexpr std::array<float, kBandCount> frequencies{32, 64, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    static QStringList frequencyLabels();
    // A gain from outside it (a damaged settings file, a caller's mistake) would make every track
    // painfully loud.
    static SettingRange gainRange() { return {-12, 12}; }

    // Builds the equalizer unit and the engine (whose output comes from the factory when it first
    // plays), then reads the stored settings (and writes them back).
    explicit EqualizerService(DefaultsStore &defaults, MediaPlayer::SinkFactory sinkFactory = {},
                              QObject *parent = nullptr);
    ~EqualizerService() override;

    static EqualizerService &shared();

    bool isEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool enabled);
    EqualizerPreset currentPreset() const { return m_currentPreset; }
    void setCurrentPreset(EqualizerPreset preset);
    QList<float> bands() const { return m_bands; }
    // A list of any other length than ten is refused with a console line; a list holding a gain
    // that is not finite is refused too.
    void setBands(const QList<float> &bands);
    float preampGain() const { return m_preampGain; }
    // A gain that is not finite is refused.
    void setPreampGain(float gainDb);

    // One slider moved: the gains with that one changed, assigned as a whole.
    Q_INVOKABLE void setBand(int index, float gainDb);
    // Loads the preset's gains without changing the selected preset; `custom` does nothing.
    Q_INVOKABLE void applyPreset(EqualizerService::EqualizerPreset preset);
    // Preset `flat` and preamp 0; the switch stays as it is.
    Q_INVOKABLE void reset();

    // The preset table for the screens.
    Q_INVOKABLE QVariantList allPresets() const;
    Q_INVOKABLE QString presetDisplayName(EqualizerService::EqualizerPreset preset) const;
    Q_INVOKABLE QString presetIcon(EqualizerService::EqualizerPreset preset) const;
    Q_INVOKABLE QString presetDescription(EqualizerService::EqualizerPreset preset) const;

    // The engine's transport. prepareToPlay() starts opening a local file and returns at once:
    // false with a Chinese reason for an address that is not a local file; else filePrepared()
    // follows once it is open and scheduled whole, not playing, with its length known, or
    // preparationFailed(). A later prepareToPlay() or stop() abandons an open under way.
    bool prepareToPlay(const QUrl &fileUrl, QString *errorText);
    bool isPreparing() const { return m_engine.isPreparing(); }
    void play();
    void pause();
    void stop();
    // Stops the engine and closes its output: none of its threads runs any more.
    void closeOutput();
    // Seconds; a target at or past the end stops the engine.
    void seek(double seconds);
    void setVolume(float volume);
    // Empty: the desktop's default output.
    void setOutputDevice(const QByteArray &deviceId) { m_engine.setOutputDevice(deviceId); }
    double currentTime() const { return m_engine.currentTime(); }
    double duration() const { return m_engine.duration(); }
    bool isPlaying() const { return m_engine.isPlaying(); }
    bool isWaitingForOutput() const { return m_engine.isWaitingForOutput(); }
    bool isEngineRunning() const { return m_engine.isEngineRunning(); }
    // The output has played the last sample of the file.
    bool hasReachedEnd() const { return m_engine.hasReachedEnd(); }

    // The unit the audio side runs; its parameters follow the settings.
    std::shared_ptr<ParametricEqualizer> equalizer() const { return m_equalizer; }
    // What the unit gets for these settings: every band bypassed and no global gain when off.
    static ParametricEqualizer::Parameters parametersFor(bool enabled, const QList<float> &bands, float preampGain);

signals:
    void isEnabledChanged(bool isEnabled);
    void currentPresetChanged(EqualizerService::EqualizerPreset currentPreset);
    void bandsChanged(const QList<float> &bands);
    void preampGainChanged(float preampGain);
    void isEngineRunningChanged(bool isEngineRunning);
    // The file of the last prepareToPlay() opened; duration() holds its length.
    void filePrepared();
    // The file of the last prepareToPlay() cannot be opened or is no audio (Chinese reason).
    void preparationFailed(const QString &errorText);
    // The prepared file could not be played (it cannot be read or decoded, the output cannot
    // open); a Chinese reason.
    void playbackFailed(const QString &errorText);
    void isWaitingForOutputChanged();
    // The sound server asked the engine's output to pause or to play again.
    void serverRequested(ServerRequest request);

private:
    void onFilePrepared();
    void updateEqualizerBands();
    void saveSettings();
    void writeSettings();
    void loadSettings();

    DefaultsStore &m_defaults;
    const std::shared_ptr<ParametricEqualizer> m_equalizer;
    AudioEngine m_engine;

    // Main thread only.
    bool m_isEnabled = false;
    EqualizerPreset m_currentPreset = EqualizerPreset::flat;
    QList<float> m_bands = QList<float>(kBandCount, 0.0f);
    float m_preampGain = 0.0f;
    // True while the service itself writes a whole set of gains, so the preset stays.
    bool m_isApplyingPreset = false;
    // A write of the four settings is due at the end of this event-loop turn.
    bool m_savePending = false;
    // The engine's first prepared file has been announced as its start.
    bool m_engineRunningAnnounced = false;
};
