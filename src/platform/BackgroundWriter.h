#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Runs the writes of one stored file on a thread of its own, so the main thread never waits for
// the disk. Each write replaces the whole file, so only the newest one matters: at most one runs
// at a time, and a write handed in while another runs waits for it, replacing any write still
// waiting (the newest state wins; writes never overtake each other).
//
// submit() and flush() are called from one thread (the owner's); the writes run on the worker
// thread, which starts with the first write. A write must capture values only (or what outlives
// the writer). The destructor flushes.
class BackgroundWriter
{
public:
    using Write = std::function<void()>;

    BackgroundWriter() = default;
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter &) = delete;
    BackgroundWriter &operator=(const BackgroundWriter &) = delete;

    void submit(Write write);
    // Waits until every write handed in so far has run.
    void flush();

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Guarded by m_mutex.
    std::optional<Write> m_waiting;
    bool m_running = false;
    bool m_stopping = false;
    // Owner's thread only.
    std::thread m_thread;
};
