#pragma once

#include <QtGlobal>

#include <chrono>

// How busy this test process is: what a sleeping player must not cost.
class ProcessActivity
{
public:
    // Starts measuring now.
    ProcessActivity();

    // Times any thread of the process was switched in or out since the start.
    qint64 contextSwitches() const;
    // Share of one core the process used since the start, in percent.
    double cpuPercent() const;

    // Times the threads of this process with this name went to sleep so far (their wake-ups);
    // -1 when no thread has the name.
    static qint64 sleepsOfThreadsNamed(const QString &name);

private:
    static qint64 totalContextSwitches();
    static std::chrono::microseconds totalCpuTime();

    qint64 m_switches;
    std::chrono::microseconds m_cpuTime;
    std::chrono::steady_clock::time_point m_start;
};
