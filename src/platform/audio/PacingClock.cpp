/*
 * Scales steady_clock time by a speed factor: now() multiplies the elapsed real time by the speed,
 * and sleepFor() divides the requested clock time by it.
 */
#include "platform/audio/PacingClock.h"

#include <thread>

// A speed of zero or below becomes 1.0, so sleepFor never divides by it. At speed 4, sleepFor(10
// ms) sleeps 2.5 ms of real time.
PacingClock::PacingClock(double speed)
    : m_speed(speed > 0 ? speed : 1.0)
    , m_start(std::chrono::steady_clock::now())
{
}

std::chrono::nanoseconds PacingClock::now() const
{
    const auto real = std::chrono::steady_clock::now() - m_start;
    return std::chrono::nanoseconds(std::chrono::nanoseconds::rep(double(real.count()) * m_speed));
}

void PacingClock::sleepFor(std::chrono::nanoseconds clockTime) const
{
    std::this_thread::sleep_for(std::chrono::nanoseconds(std::chrono::nanoseconds::rep(double(clockTime.count()) / m_speed)));
}
