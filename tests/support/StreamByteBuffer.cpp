/*
 * Implements the in-memory byte source: one Shared block holds the bytes, the announced size and
 * the end flags under one mutex, and each reader made by anotherReader points at that block with
 * its own position and abort flag. The feeder calls append and then finish or fail, and each call
 * wakes all waiting readers. read and seek block until their bytes or an end state arrive.
 */
#include "support/StreamByteBuffer.h"

#include <algorithm>
#include <cstring>

StreamByteBuffer::StreamByteBuffer(qint64 expectedSize)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->expectedSize = expectedSize;
}

StreamByteBuffer::StreamByteBuffer(std::shared_ptr<Shared> shared)
    : m_shared(std::move(shared))
{
}

std::shared_ptr<ByteSource> StreamByteBuffer::anotherReader() const
{
    return std::shared_ptr<StreamByteBuffer>(new StreamByteBuffer(m_shared));
}

void StreamByteBuffer::setExpectedSize(qint64 size)
{
    std::lock_guard lock(m_shared->mutex);
    // Once finished, the size is the real byte count, so a late announcement cannot replace it.
    if (!m_shared->finished)
        m_shared->expectedSize = size;
}

void StreamByteBuffer::append(const QByteArray &bytes)
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->bytes.append(bytes);
    }
    m_shared->arrived.notify_all();
}

void StreamByteBuffer::finish()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->finished = true;
        m_shared->expectedSize = m_shared->bytes.size();
    }
    m_shared->arrived.notify_all();
}

void StreamByteBuffer::fail()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->failed = true;
    }
    m_shared->arrived.notify_all();
}

void StreamByteBuffer::abort()
{
    {
        std::lock_guard lock(m_shared->mutex);
        // m_aborted belongs to this reader only, but waits test it under the shared lock, so it is
        // set under that lock and every waiter is woken; other readers go back to waiting.
        m_aborted = true;
    }
    m_shared->arrived.notify_all();
}

qint64 StreamByteBuffer::read(char *data, qint64 maxSize)
{
    Shared &shared = *m_shared;
    std::unique_lock lock(shared.mutex);
    shared.arrived.wait(lock, [this, &shared] {
        return m_aborted || shared.failed || shared.finished || shared.bytes.size() > m_readPosition;
    });
    // After a failure a reader still drains the bytes already there and gets -1 only past them;
    // after finish with nothing left, count is 0, which marks the end.
    if (m_aborted || (shared.failed && shared.bytes.size() <= m_readPosition))
        return -1;
    const qint64 count = std::min<qint64>(maxSize, shared.bytes.size() - m_readPosition);
    if (count <= 0)
        return 0;
    std::memcpy(data, shared.bytes.constData() + m_readPosition, size_t(count));
    m_readPosition += count;
    return count;
}

bool StreamByteBuffer::seek(qint64 position)
{
    Shared &shared = *m_shared;
    std::unique_lock lock(shared.mutex);
    // A position past a known size fails at once: with size 1000, seeking to 1200 returns false
    // instead of waiting.
    if (position < 0 || (shared.expectedSize >= 0 && position > shared.expectedSize))
        return false;
    shared.arrived.wait(lock, [this, &shared, position] {
        return m_aborted || shared.failed || shared.finished || shared.bytes.size() >= position;
    });
    if (m_aborted || position > shared.bytes.size())
        return false;
    m_readPosition = position;
    return true;
}

qint64 StreamByteBuffer::size() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->expectedSize;
}

qint64 StreamByteBuffer::bytesAtHand() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->bytes.size();
}
