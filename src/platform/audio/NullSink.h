#pragma once

#include "platform/audio/AudioSink.h"
#include "platform/audio/PacingClock.h"

#include <atomic>
#include <thread>

// Output for a machine without a sound device: takes samples from the ring at the pace of the
// clock and throws them away, so playback advances, ends and reports underruns as it would on a
// device.
class NullSink : public AudioSink
{
public:
    explicit NullSink(PacingClock clock = PacingClock());
    ~NullSink() override;

protected:
    bool startOutput(const AudioFormat &format, QString *errorText) override;
    void stopOutput() override;

private:
    void run(AudioFormat format);

    // Immutable after start.
    PacingClock m_clock;
    std::thread m_thread;
    // Atomic: written by the controlling thread, read by the output thread.
    std::atomic<bool> m_running{false};
};
