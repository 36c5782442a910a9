#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

class QJSEngine;
class QQmlEngine;

// The one beat every animation that steps while music plays follows: the playing row's level bars,
// the turning disc, the progress and time shown. Everything that changes at a tick changes in the
// same event, so the scene is redrawn once a tick instead of once for each animation at its own
// moment. A slow turn and level bars read as movement at ten steps a second, which is far
// cheaper to draw than the display's rate.
//
// A stepper attaches with the work of one step and the clock runs while at least one is attached
// and the window is on screen; it stands still while the window is hidden or minimised (steppers
// keep what they show). Main thread only.
class AnimationClock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int intervalMs READ intervalMs CONSTANT)
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)

public:
    static constexpr std::chrono::milliseconds defaultInterval{100};

    explicit AnimationClock(std::chrono::milliseconds interval = defaultInterval, QObject *parent = nullptr);

    static AnimationClock &shared();
    static AnimationClock *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    int intervalMs() const { return int(m_timer.intervalAsDuration().count()); }
    bool isRunning() const { return m_timer.isActive(); }

    // `step` runs at every tick until detach(stepper) or the stepper's end. Attaching again
    // replaces the step.
    void attach(QObject *stepper, std::function<void()> step);
    void detach(QObject *stepper);

    // Whether the window can show anything; off, no tick comes until it is back.
    void setOnScreen(bool onScreen);

signals:
    void ticked();
    void runningChanged();

private:
    struct Attachment
    {
        QMetaObject::Connection step;
        QMetaObject::Connection end;
    };

    void updateRunning();

    QTimer m_timer;
    QHash<QObject *, Attachment> m_steppers;
    bool m_onScreen = true;
};
