#pragma once

#include <chrono>

// The time a NullSink keeps pace with. Real time by default; a test makes it run faster so a
// minute of audio plays in seconds.
class PacingClock
{
public:
    explicit PacingClock(double speed = 1.0);

    // Clock time since the clock was made.
    std::chrono::nanoseconds now() const;
    // Sleeps for a span of clock time.
    void sleepFor(std::chrono::nanoseconds clockTime) const;
    double speed() const { return m_speed; }

private:
    double m_speed;
    std::chrono::steady_clock::time_point m_start;
};
