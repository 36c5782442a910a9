#pragma once

#include <QtGlobal>

#include <atomic>
#include <vector>

// A single-producer, single-consumer ring of interleaved float frames. The producer (a decode
// thread) writes, the consumer (an output thread) reads; neither ever waits or locks. Positions
// count frames since the ring was made and never wrap, so they also serve as a clock: the frame
// at position p has been handed to the output once readPosition() > p.
class SampleRing
{
public:
    SampleRing(qsizetype capacityFrames, int channelCount);

    int channelCount() const { return m_channelCount; }
    qsizetype capacityFrames() const { return m_capacity; }

    // Producer side.
    qsizetype freeFrames() const;
    qsizetype write(const float *frames, qsizetype count);
    quint64 writePosition() const { return m_writePosition.load(std::memory_order_relaxed); }
    // Everything written so far is dropped at the consumer's next read.
    void discardQueued();

    // Consumer side: up to count frames; returns how many were copied.
    qsizetype read(float *frames, qsizetype count);

    // Any thread.
    quint64 readPosition() const { return m_readPosition.load(std::memory_order_acquire); }
    qsizetype queuedFrames() const;
    // Queued frames that will be played: those not dropped by a pending discard.
    qsizetype audibleFrames() const;

private:
    const qsizetype m_capacity;
    const int m_channelCount;
    std::vector<float> m_samples;
    std::atomic<quint64> m_writePosition{0};
    std::atomic<quint64> m_readPosition{0};
    std::atomic<quint64> m_discardUpTo{0};
};
