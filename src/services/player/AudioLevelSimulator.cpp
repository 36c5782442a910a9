/*
 * Makes each tick's seven bar levels from the media time, the beat phase and the noise; the phase
 * grows by 0.06 per call, however much time passed.
 */
#include "services/player/AudioLevelSimulator.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

AudioLevelSimulator::AudioLevelSimulator(Noise noise)
    : m_noise(std::move(noise))
{
    if (!m_noise)
        m_noise = [] { return QRandomGenerator::global()->bounded(0.24) - 0.12; };
}

QList<double> AudioLevelSimulator::nextLevels(double t)
{
    m_beatPhase += 0.06;
    const double b = m_beatPhase;
    const qint64 k1 = qint64(t * 12.0);
    const qint64 k2 = qint64(t * 4.0);
    QList<double> levels;
    levels.reserve(kBarCount);
    for (int i = 0; i < kBarCount; ++i) {
        const double f = (i + 1) * 1.8;
        const double p = i * 0.5;
        const double w1 = std::sin(t * f + p) * 0.25;
        const double w2 = std::sin(b * (i * 0.25 + 1.2)) * 0.35;
        const double w3 = std::cos(t * (f * 0.5) + p * 2.0) * 0.15;
        double v = ((w1 + w2) + w3 + 0.45) + m_noise();
        // Bar i jumps when k1 is a multiple of 2i+12: at t=1.0, k1=12, so bar 0 jumps.
        if (k1 % (2 * i + 12) == 0)
            v += 0.35;
        // At t=0.5, k2=2, so bars 2 and 5 (i%3 == 2) get the accent.
        if (k2 % 7 == i % 3)
            v += 0.2;
        levels << std::max(0.15, std::min(1.0, v));
    }
    return levels;
}
