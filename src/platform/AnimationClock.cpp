/*
 * Drives one shared timer whose timeout fans out to every attached step through Qt connections.
 * attach() and detach() keep a map from each stepper to its two connections. Each change to that
 * map, and each setOnScreen() call, goes through updateRunning(). The timer runs only while the
 * window is on screen and at least one stepper is attached.
 */
#include "platform/AnimationClock.h"

#include "platform/SharedInstance.h"

#include <QJSEngine>

AnimationClock::AnimationClock(std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &AnimationClock::ticked);
}

AnimationClock &AnimationClock::shared()
{
    return SharedInstance<AnimationClock>::current();
}

AnimationClock *AnimationClock::create(QQmlEngine *, QJSEngine *)
{
    AnimationClock *clock = &shared();
    // The QML engine must never delete the shared instance it is handed.
    QJSEngine::setObjectOwnership(clock, QJSEngine::CppOwnership);
    return clock;
}

void AnimationClock::attach(QObject *stepper, std::function<void()> step)
{
    // Removing the old entry first makes a second attach replace the step instead of adding a
    // second connection.
    detach(stepper);
    Attachment attachment;
    // With the stepper as the connection's context, Qt also cuts this connection when the stepper
    // is destroyed.
    attachment.step = connect(this, &AnimationClock::ticked, stepper, std::move(step));
    // Removes the map entry at the stepper's end, so a dead stepper no longer keeps the timer
    // running.
    attachment.end = connect(stepper, &QObject::destroyed, this, [this, stepper] { detach(stepper); });
    m_steppers.insert(stepper, attachment);
    updateRunning();
}

void AnimationClock::detach(QObject *stepper)
{
    const auto found = m_steppers.constFind(stepper);
    if (found == m_steppers.constEnd())
        return;
    disconnect(found->step);
    disconnect(found->end);
    m_steppers.erase(found);
    updateRunning();
}

void AnimationClock::setOnScreen(bool onScreen)
{
    m_onScreen = onScreen;
    updateRunning();
}

void AnimationClock::updateRunning()
{
    const bool run = m_onScreen && !m_steppers.isEmpty();
    // Comparing with the timer's state limits runningChanged to real starts and stops.
    if (run == m_timer.isActive())
        return;
    if (run)
        m_timer.start();
    else
        m_timer.stop();
    emit runningChanged();
}
