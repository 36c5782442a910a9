#pragma once

// How a requested seek becomes a target, and when a finished seek counts as the end of the
// track. Plain arithmetic in seconds; no engine.
class SeekRule
{
public:
    // Within 0.25 s of the end, a seek has landed at the end.
    static constexpr double kEndMargin = 0.25;

    // The request clamped to [0, bound]; a request that is not a number goes to 0.
    static double clampedTarget(double requested, double bound);
    // True when the duration is known (finite, > 0) and the position lies within the end margin.
    static bool landedAtEnd(double position, double duration);
};
