#pragma once

#include <QObject>

#include <functional>

class AnimationClock;

// A change notice for the screen that waits for the animation clock's next tick while the clock
// runs, so the change is drawn in the frame the animations cause anyway rather than in one of its
// own; while the clock stands it goes out at once. Several raises before a tick make one notice.
// Main thread only.
class TickAlignedNotice : public QObject
{
public:
    TickAlignedNotice(AnimationClock &clock, std::function<void()> notice, QObject *parent);

    void raise();

private:
    void flush();

    AnimationClock &m_clock;
    std::function<void()> m_notice;
    bool m_pending = false;
};
