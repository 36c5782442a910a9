/*
 * Keeps frames in a fixed vector indexed by position modulo capacity. Each side copies first and
 * then advances its own position with release order, so the other side's acquire load sees the
 * copied samples. A discard is only a mark: the consumer moves its read position up to it on its
 * next read.
 */
#include "platform/audio/SampleRing.h"

#include <algorithm>
#include <cstring>

SampleRing::SampleRing(qsizetype capacityFrames, int channelCount)
    : m_capacity(capacityFrames)
    , m_channelCount(channelCount)
    , m_samples(size_t(capacityFrames) * size_t(channelCount))
{
}

qsizetype SampleRing::freeFrames() const
{
    // Frames dropped by a discard still count as queued here until the consumer's next read moves
    // past them.
    return m_capacity - queuedFrames();
}

qsizetype SampleRing::queuedFrames() const
{
    return qsizetype(m_writePosition.load(std::memory_order_acquire) - m_readPosition.load(std::memory_order_acquire));
}

qsizetype SampleRing::audibleFrames() const
{
    const quint64 start = std::max(m_readPosition.load(std::memory_order_acquire),
                                   m_discardUpTo.load(std::memory_order_acquire));
    const quint64 write = m_writePosition.load(std::memory_order_acquire);
    return write > start ? qsizetype(write - start) : 0;
}

qsizetype SampleRing::write(const float *frames, qsizetype count)
{
    const quint64 write = m_writePosition.load(std::memory_order_relaxed);
    count = std::min(count, freeFrames());
    qsizetype done = 0;
    while (done < count) {
        // A run stops at the end of the vector: with capacity 8, position 6 and 4 frames, two go
        // to offsets 6 and 7 and two go to 0 and 1.
        const qsizetype offset = qsizetype((write + quint64(done)) % quint64(m_capacity));
        const qsizetype run = std::min(count - done, m_capacity - offset);
        std::memcpy(m_samples.data() + offset * m_channelCount, frames + done * m_channelCount,
                    size_t(run * m_channelCount) * sizeof(float));
        done += run;
    }
    // Stored last, with release, so the consumer never reads frames whose samples are not yet
    // copied.
    m_writePosition.store(write + quint64(count), std::memory_order_release);
    return count;
}

void SampleRing::discardQueued()
{
    m_discardUpTo.store(m_writePosition.load(std::memory_order_relaxed), std::memory_order_release);
}

qsizetype SampleRing::read(float *frames, qsizetype count)
{
    quint64 read = m_readPosition.load(std::memory_order_relaxed);
    const quint64 discardUpTo = m_discardUpTo.load(std::memory_order_acquire);
    // Skipping discarded frames happens only here, on the consumer's side, so the producer never
    // writes the read position.
    if (discardUpTo > read) {
        read = discardUpTo;
        m_readPosition.store(read, std::memory_order_release);
    }
    const quint64 write = m_writePosition.load(std::memory_order_acquire);
    count = std::min(count, qsizetype(write - read));
    qsizetype done = 0;
    while (done < count) {
        const qsizetype offset = qsizetype((read + quint64(done)) % quint64(m_capacity));
        const qsizetype run = std::min(count - done, m_capacity - offset);
        std::memcpy(frames + done * m_channelCount, m_samples.data() + offset * m_channelCount,
                    size_t(run * m_channelCount) * sizeof(float));
        done += run;
    }
    m_readPosition.store(read + quint64(count), std::memory_order_release);
    return count;
}
