#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AnimationClock;

// A screen's hold on the shared animation clock: while `running`, `stepped` comes at each of the
// clock's ticks, in the same event as every other animation's step. A screen makes it run only
// while what it moves can be seen (`running: spinning && visible`), so nothing hidden keeps the
// clock going or the scene redrawing. Main thread only.
class AnimationStepper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)
    // Time between two steps.
    Q_PROPERTY(int intervalMs READ intervalMs CONSTANT)

public:
    // For the screens: the shared clock.
    explicit AnimationStepper(QObject *parent = nullptr);
    explicit AnimationStepper(AnimationClock &clock, QObject *parent = nullptr);
    ~AnimationStepper() override;

    bool isRunning() const { return m_running; }
    void setRunning(bool running);
    int intervalMs() const;

signals:
    void stepped();
    void runningChanged();

private:
    AnimationClock &m_clock;
    bool m_running = false;
};
