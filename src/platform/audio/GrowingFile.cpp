#include "platform/audio/GrowingFile.h"

GrowingFile::GrowingFile(QString path, qint64 expectedSize)
    : m_path(std::move(path))
    , m_expectedSize(expectedSize)
{
}

void GrowingFile::setExpectedSize(qint64 size)
{
    std::lock_guard lock(m_mutex);
    m_expectedSize = size;
}

void GrowingFile::grew(qint64 bytesOnDisk)
{
    {
        std::lock_guard lock(m_mutex);
        m_bytesOnDisk = bytesOnDisk;
    }
    m_changed.notify_all();
}

void GrowingFile::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_expectedSize = m_bytesOnDisk;
    }
    m_changed.notify_all();
}

void GrowingFile::fail()
{
    {
        std::lock_guard lock(m_mutex);
        m_failed = true;
    }
    m_changed.notify_all();
}

qint64 GrowingFile::expectedSize() const
{
    std::lock_guard lock(m_mutex);
    return m_expectedSize;
}

void GrowingFile::wakeReaders()
{
    {
        // Taking the lock orders the wake after a reader's check of its stop condition.
        std::lock_guard lock(m_mutex);
    }
    m_changed.notify_all();
}
