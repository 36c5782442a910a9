/*
 * Relays the animation clock's ticks as stepped() while running. setRunning(true) attaches a
 * callback keyed by this object, and setRunning(false) and the destructor detach it.
 * runningChanged is emitted on every call, even one that changes nothing.
 */
#include "viewmodels/components/AnimationStepper.h"

#include "platform/AnimationClock.h"

AnimationStepper::AnimationStepper(QObject *parent)
    : AnimationStepper(AnimationClock::shared(), parent)
{
}

AnimationStepper::AnimationStepper(AnimationClock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

AnimationStepper::~AnimationStepper()
{
    m_clock.detach(this);
}

void AnimationStepper::setRunning(bool running)
{
    m_running = running;
    if (running)
        m_clock.attach(this, [this] { emit stepped(); });
    else
        m_clock.detach(this);
    emit runningChanged();
}

int AnimationStepper::intervalMs() const
{
    return m_clock.intervalMs();
}
