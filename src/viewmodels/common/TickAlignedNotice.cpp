#include "viewmodels/common/TickAlignedNotice.h"

#include "platform/AnimationClock.h"

TickAlignedNotice::TickAlignedNotice(AnimationClock &clock, std::function<void()> notice, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_notice(std::move(notice))
{
    connect(&m_clock, &AnimationClock::ticked, this, &TickAlignedNotice::flush);
    // A clock that stops (the last animation ended, the window went away) takes no notice with it.
    connect(&m_clock, &AnimationClock::runningChanged, this, &TickAlignedNotice::flush);
}

void TickAlignedNotice::raise()
{
    m_pending = true;
    if (!m_clock.isRunning())
        flush();
}

void TickAlignedNotice::flush()
{
    if (!m_pending)
        return;
    m_pending = false;
    m_notice();
}
