#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class EqualizerService;

// What the equalizer screen derives from the equalizer: which status hint shows,
// the preamp read-out, and the band sliders' geometry and writes. Main thread only.
class EqualizerViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // "均衡器正在生效" shows while the switch is on and the equalizer's engine runs; a pause or a
    // stop halts only the song on it, never the engine, so neither asks for a replay. Before the
    // engine's first song, with the switch on, the hint asks for one.
    Q_PROPERTY(bool isTakingEffect READ isTakingEffect NOTIFY stateChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY stateChanged)
    Q_PROPERTY(QString preampText READ preampText NOTIFY stateChanged)
    // The service itself, for its switch, gains, preamp and band labels.
    Q_PROPERTY(QObject *equalizer READ equalizerObject CONSTANT)
    // The preset cards: every preset but the custom one, as {preset, name, icon}.
    Q_PROPERTY(QVariantList presetCards READ presetCards CONSTANT)
    Q_PROPERTY(int currentPreset READ currentPreset NOTIFY stateChanged)
    Q_PROPERTY(bool isCustom READ isCustom NOTIFY stateChanged)
    Q_PROPERTY(QString presetDescription READ presetDescription NOTIFY stateChanged)

public:
    explicit EqualizerViewModel(QObject *parent = nullptr);
    explicit EqualizerViewModel(EqualizerService &equalizer, QObject *parent = nullptr);

    bool isTakingEffect() const;
    QString statusLine() const;
    QString preampText() const;
    QObject *equalizerObject() const;
    QVariantList presetCards() const;
    int currentPreset() const;
    bool isCustom() const;
    QString presetDescription() const;

    Q_INVOKABLE void selectPreset(int preset);
    Q_INVOKABLE void reset();

    // A pointer at height y in a band's slider area of that height sets the band; a collapsed area
    // sets nothing.
    Q_INVOKABLE void setBandAt(int band, double y, double height);
    Q_INVOKABLE static double knobY(double gainDb, double height);
    Q_INVOKABLE static double fillLength(double gainDb, double height);
    // "+3", "-0", "+12": the gain rounded, always signed.
    Q_INVOKABLE static QString gainText(double gainDb);
    // "+0.0 dB", "-3.5 dB", "+12.0 dB": the preamp's read-out, to a tenth of a decibel.
    static QString decibelText(double gainDb);

signals:
    void stateChanged();

private:
    EqualizerService &m_equalizer;
};
