#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// Gives the heap's free pages back to the system a moment after a burst of work. Reading a large
// library, loading the screens or starting a song leaves tens of megabytes freed but still held by
// the allocator, counted as the program's own until it is handed back; the allocator returns only
// what lies at the top of each heap by itself.
//
// Main thread only. Every request within the delay of the last one joins its trim, so a burst
// costs one trim after it has ended.
class HeapTrimmer : public QObject
{
    Q_OBJECT

public:
    using Trim = std::function<void()>;

    // trim defaults to glibc's malloc_trim over every heap (nothing elsewhere).
    explicit HeapTrimmer(std::chrono::milliseconds delay, Trim trim = systemTrim(), QObject *parent = nullptr);

    void request();

    static Trim systemTrim();

private:
    QTimer m_timer;
    Trim m_trim;
};
