#pragma once

#include <chrono>

// How long to wait before the next attempt to reach a sound server that went away: 100 ms after
// the first failed attempt, twice as long after each later one, never more than the longest wait
// it was made with (2 s unless the output says otherwise); back to the start once the server was
// reached. Each attempt counts once, however many times its failure is told (libpulse tells a
// connection refused from within its connect call, and again through the connection's state).
// Pure value; any thread that owns it.
class ReconnectBackoff
{
public:
    static constexpr std::chrono::milliseconds kFirst{100};
    static constexpr std::chrono::milliseconds kLongest{2000};
    // For a connection of our own to a PulseAudio server: an attempt that finds no server costs a
    // refused connection and nothing on any server, so the attempts go on every 200 ms and a
    // restarted server is found at once, not seconds after it answers.
    static constexpr std::chrono::milliseconds kPulseServerLongest{200};

    explicit ReconnectBackoff(std::chrono::milliseconds longest = kLongest)
        : m_longest(longest)
    {
    }

    // An attempt begins.
    void attempting() { m_counted = false; }
    // The attempt under way failed: the wait before the next one.
    std::chrono::milliseconds failed();
    // The server was reached.
    void reset();

private:
    std::chrono::milliseconds m_longest;
    std::chrono::milliseconds m_wait{0};
    bool m_counted = false;
};
