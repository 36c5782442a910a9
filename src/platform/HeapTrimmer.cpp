/*
 * Defers the trim with a single-shot timer: each request() restarts it, so the trim runs once, one
 * delay after the last request.
 */
#include "platform/HeapTrimmer.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

HeapTrimmer::HeapTrimmer(std::chrono::milliseconds delay, Trim trim, QObject *parent)
    : QObject(parent)
    , m_trim(std::move(trim))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delay);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_trim(); });
}

void HeapTrimmer::request()
{
    m_timer.start();
}

HeapTrimmer::Trim HeapTrimmer::systemTrim()
{
    return [] {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    };
}
