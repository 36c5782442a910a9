#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <functional>

// How busy this test process is: what a sleeping player must not cost.
class ProcessActivity
{
public:
    struct Window
    {
        qint64 contextSwitches = 0;
        double cpuPercent = 0.0;
    };

    // Measures windows of the given length one after another, letting the event loop run between
    // them, until one is quiet enough or the time is up; returns the quiet one, else the quietest.
    // What a sleeping process reaches as soon as its last pending steps are done, however busy the
    // machine; what a polling one never reaches.
    static Window quietestWindow(std::chrono::milliseconds length, std::chrono::milliseconds giveUpAfter,
                                 const std::function<bool(const Window &)> &quietEnough);

    // Starts measuring now.
    ProcessActivity();

    // Times any thread of the process was switched in or out since the start.
    qint64 contextSwitches() const;
    // Share of one core the process used since the start, in percent.
    double cpuPercent() const;

    // Times the threads of this process with this name went to sleep so far (their wake-ups);
    // -1 when no thread has the name.
    static qint64 sleepsOfThreadsNamed(const QString &name);
    // Threads of this process with this name; a joined thread may be listed a moment longer.
    static int threadsNamed(const QString &name);

private:
    // The /proc status of every thread of this process with this name.
    static QList<QByteArray> statusOfThreadsNamed(const QString &name);
    static qint64 totalContextSwitches();
    static std::chrono::microseconds totalCpuTime();

    qint64 m_switches;
    std::chrono::microseconds m_cpuTime;
    std::chrono::steady_clock::time_point m_start;
};
