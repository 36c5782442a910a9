#include "platform/BackgroundWriter.h"

BackgroundWriter::~BackgroundWriter()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    // The worker runs what is waiting before it stops.
    m_thread.join();
}

void BackgroundWriter::submit(Write write)
{
    {
        std::lock_guard lock(m_mutex);
        m_waiting = std::move(write);
    }
    m_changed.notify_all();
    if (!m_thread.joinable())
        m_thread = std::thread([this] { work(); });
}

void BackgroundWriter::flush()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_waiting && !m_running; });
}

void BackgroundWriter::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_waiting || m_stopping; });
        if (!m_waiting)
            return;
        Write write = std::move(*m_waiting);
        m_waiting.reset();
        m_running = true;
        lock.unlock();
        write();
        // The captures go before the write counts as done: they may share data with the owner.
        write = nullptr;
        lock.lock();
        m_running = false;
        m_changed.notify_all();
    }
}
