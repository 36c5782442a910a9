#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

class QJSEngine;
class QQmlEngine;

// The sleep timer: a chosen number of minutes after which playback pauses. It outlives the sheet
// and the now-playing screen that set it. Each choice (re)starts the count from now, 0 cancels it;
// at expiry playback pauses and the timer goes back to off. The time left is published once a
// second for the top bar.
//
// Time comes from an injected steady clock, which alone decides expiry: the timers only say when
// to look at it again. The length of a minute is injectable, so tests run a "minute" in
// milliseconds and move the clock by hand. Main thread only.
class SleepTimerService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The chosen length in minutes, 0 when off.
    Q_PROPERTY(int minutes READ minutes WRITE start NOTIFY minutesChanged)
    Q_PROPERTY(bool isActive READ isActive NOTIFY minutesChanged)
    // Whole seconds left, 0 when off.
    Q_PROPERTY(int remainingSeconds READ remainingSeconds NOTIFY remainingSecondsChanged)
    // "m:ss", or "h:mm:ss" from an hour on; empty when off.
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY remainingSecondsChanged)

public:
    using SteadyClock = std::function<std::chrono::milliseconds()>;

    struct Dependencies {
        std::function<void()> pausePlayback;
        SteadyClock clock;
        std::chrono::milliseconds minuteLength = std::chrono::minutes(1);
    };

    explicit SleepTimerService(Dependencies dependencies, QObject *parent = nullptr);

    // The application's timer (app/AppServices makes it); it pauses the application's player.
    static SleepTimerService &shared();
    static SleepTimerService *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    int minutes() const { return m_minutes; }
    bool isActive() const { return m_minutes > 0; }
    int remainingSeconds() const { return m_remainingSeconds; }
    QString remainingText() const;

    // Starts the count for that many minutes from now, replacing any running count; 0 or less
    // turns the timer off.
    Q_INVOKABLE void start(int minutes);
    // Shortens every minute from now on; for tests, which cannot wait real minutes.
    void setMinuteLength(std::chrono::milliseconds length) { m_dependencies.minuteLength = length; }

    // "关闭", "15 分钟", "2 小时", "1 小时 30 分钟".
    Q_INVOKABLE static QString formatMinutes(int minutes);

signals:
    void minutesChanged();
    void remainingSecondsChanged();

private:
    void updateRemaining();
    void armExpiry();
    void expire();
    void setRemainingSeconds(int seconds);

    // Main thread only.
    Dependencies m_dependencies;
    int m_minutes = 0;
    int m_remainingSeconds = 0;
    std::chrono::milliseconds m_deadline{0};
    QTimer m_expiry;
    QTimer m_tick;
};
