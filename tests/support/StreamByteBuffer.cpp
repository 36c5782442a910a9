#include "support/StreamByteBuffer.h"

#include <algorithm>
#include <cstring>

StreamByteBuffer::StreamByteBuffer(qint64 expectedSize)
    : m_expectedSize(expectedSize)
{
}

void StreamByteBuffer::setExpectedSize(qint64 size)
{
    std::lock_guard lock(m_mutex);
    if (!m_finished)
        m_expectedSize = size;
}

void StreamByteBuffer::append(const QByteArray &bytes)
{
    {
        std::lock_guard lock(m_mutex);
        m_bytes.append(bytes);
    }
    m_arrived.notify_all();
}

void StreamByteBuffer::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_expectedSize = m_bytes.size();
    }
    m_arrived.notify_all();
}

void StreamByteBuffer::fail()
{
    {
        std::lock_guard lock(m_mutex);
        m_failed = true;
    }
    m_arrived.notify_all();
}

void StreamByteBuffer::abort()
{
    {
        std::lock_guard lock(m_mutex);
        m_aborted = true;
    }
    m_arrived.notify_all();
}

qint64 StreamByteBuffer::read(char *data, qint64 maxSize)
{
    std::unique_lock lock(m_mutex);
    m_arrived.wait(lock, [this] {
        return m_aborted || m_failed || m_finished || m_bytes.size() > m_readPosition;
    });
    if (m_aborted || (m_failed && m_bytes.size() <= m_readPosition))
        return -1;
    const qint64 count = std::min<qint64>(maxSize, m_bytes.size() - m_readPosition);
    if (count <= 0)
        return 0;
    std::memcpy(data, m_bytes.constData() + m_readPosition, size_t(count));
    m_readPosition += count;
    return count;
}

bool StreamByteBuffer::seek(qint64 position)
{
    std::unique_lock lock(m_mutex);
    if (position < 0 || (m_expectedSize >= 0 && position > m_expectedSize))
        return false;
    m_arrived.wait(lock, [this, position] {
        return m_aborted || m_failed || m_finished || m_bytes.size() >= position;
    });
    if (m_aborted || position > m_bytes.size())
        return false;
    m_readPosition = position;
    return true;
}

qint64 StreamByteBuffer::size() const
{
    std::lock_guard lock(m_mutex);
    return m_expectedSize;
}
