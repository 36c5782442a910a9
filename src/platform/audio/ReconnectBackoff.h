#pragma once

#include <chrono>

// How long an output waits before its next attempt to reach a sound server that went away: 100 ms
// at first, twice as long after each failed attempt, never more than the longest wait it was made
// with (2 s unless the output says otherwise); back to the start once an attempt succeeded. Pure
// value; any thread that owns it.
class ReconnectBackoff
{
public:
    static constexpr std::chrono::milliseconds kFirst{100};
    static constexpr std::chrono::milliseconds kLongest{2000};

    explicit ReconnectBackoff(std::chrono::milliseconds longest = kLongest)
        : m_longest(longest)
    {
    }

    // The wait before the next attempt; each call doubles the one after.
    std::chrono::milliseconds next();
    void reset() { m_next = kFirst; }

private:
    std::chrono::milliseconds m_longest;
    std::chrono::milliseconds m_next = kFirst;
};
