/*
 * Turns one draw function into uniform numbers and list positions; the default scales Qt's global
 * generator to the range.
 */
#include "platform/RandomSource.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

RandomSource::RandomSource()
    : m_draw([](double low, double high) { return low + QRandomGenerator::global()->generateDouble() * (high - low); })
{
}

RandomSource::RandomSource(Draw draw)
    : m_draw(std::move(draw))
{
}

double RandomSource::uniform(double low, double high) const
{
    return m_draw(low, high);
}

qsizetype RandomSource::index(qsizetype count) const
{
    const auto drawn = static_cast<qsizetype>(std::floor(m_draw(0, static_cast<double>(count))));
    // A draw returning exactly count, which the closed range allows, becomes count - 1.
    return std::clamp<qsizetype>(drawn, 0, count - 1);
}
