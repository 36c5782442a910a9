#pragma once

#include <QtGlobal>

#include <functional>

// Uniform random numbers for the decorations. The default draws from the system generator;
// tests hand in a function that returns the numbers they need.
class RandomSource
{
public:
    // Returns a number in the closed range [low, high].
    using Draw = std::function<double(double low, double high)>;

    RandomSource();
    explicit RandomSource(Draw draw);

    double uniform(double low, double high) const;
    // A position in [0, count); count must be positive.
    qsizetype index(qsizetype count) const;

private:
    Draw m_draw;
};
