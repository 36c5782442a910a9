#pragma once

#include <QList>

#include <functional>

// The seven level bars that move with the music. They are not measured: each tick mixes waves of
// the media clock, a slowly advancing beat phase and a little noise, with accents that make the
// bars jump together now and then. The beat phase carries on across pauses and songs.
class AudioLevelSimulator
{
public:
    static constexpr int kBarCount = 7;
    static constexpr double kStoppedLevel = 0.1;
    static constexpr double kInitialLevel = 0.3;

    // Returns a uniformly random number in [-0.12, 0.12].
    using Noise = std::function<double()>;

    explicit AudioLevelSimulator(Noise noise = {});

    // The levels of one tick at media time t (seconds); each in [0.15, 1.0].
    QList<double> nextLevels(double mediaTime);
    double beatPhase() const { return m_beatPhase; }

    static QList<double> stoppedLevels() { return QList<double>(kBarCount, kStoppedLevel); }
    static QList<double> initialLevels() { return QList<double>(kBarCount, kInitialLevel); }

private:
    Noise m_noise;
    double m_beatPhase = 0;
};
