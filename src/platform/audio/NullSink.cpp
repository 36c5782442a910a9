/*
 * Consumes audio without a device: startOutput starts a thread that wakes once per pacing-clock
 * period, works out how many frames the elapsed clock time is worth, and pulls them through
 * pullPadded into a scratch buffer that is then discarded. stopOutput clears the running flag,
 * wakes a paused thread and joins it, and the destructor closes the sink.
 */
#include "platform/audio/NullSink.h"

#include <pthread.h>

#include <vector>

namespace {
constexpr std::chrono::milliseconds kPeriod(10);
}

NullSink::NullSink(PacingClock clock)
    : m_clock(clock)
{
}

NullSink::~NullSink()
{
    close();
}

bool NullSink::startOutput(const AudioFormat &format, QString *)
{
    // Set before the thread starts, so the loop does not see false and return at once.
    m_running.store(true);
    m_thread = std::thread([this, format] {
        pthread_setname_np(pthread_self(), "null output");
        run(format);
    });
    return true;
}

void NullSink::stopOutput()
{
    m_running.store(false);
    wakeOutput();
    if (m_thread.joinable())
        m_thread.join();
}

void NullSink::run(AudioFormat format)
{
    std::vector<float> scratch;
    // One second of frames, the largest chunk pulled at a time.
    scratch.resize(size_t(format.sampleRate) * size_t(format.channelCount));
    auto last = m_clock.now();
    qint64 owed = 0;
    while (m_running.load(std::memory_order_relaxed)) {
        // A paused device consumes nothing and its clock does not run on.
        if (waitWhilePaused(m_running)) {
            last = m_clock.now();
            owed = 0;
            continue;
        }
        m_clock.sleepFor(kPeriod);
        const auto now = m_clock.now();
        // Whole frames due since the last period; the remainder carries over so no time is lost.
        owed += (now - last).count() * format.sampleRate;
        last = now;
        // At 44100 Hz, 10.5 ms owes 463,050,000,000, which gives 463 frames and carries
        // 50,000,000,000 into the next period.
        qint64 frames = owed / 1'000'000'000;
        owed -= frames * 1'000'000'000;
        while (frames > 0) {
            // Capped at the sample rate so a long stall never overruns the scratch buffer.
            const qsizetype chunk = qsizetype(std::min<qint64>(frames, format.sampleRate));
            pullPadded(scratch.data(), chunk);
            frames -= chunk;
        }
    }
}
