/*
 * Measures how busy this process is, as differences since an object was made: context switches
 * summed from every thread's status file under /proc/self/task, and CPU time from getrusage.
 * quietestWindow makes a fresh object for each window, sleeps for the window's length and hands
 * the result to the caller's predicate. The static helpers list the threads anew on each call, so
 * threads that start or end between calls change the sums.
 */
#include "support/ProcessActivity.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <thread>

#include <sys/resource.h>

ProcessActivity::Window ProcessActivity::quietestWindow(std::chrono::milliseconds length,
                                                        std::chrono::milliseconds giveUpAfter,
                                                        const std::function<bool(const Window &)> &quietEnough)
{
    const QDeadlineTimer deadline(giveUpAfter);
    std::optional<Window> quietest;
    while (true) {
        // Pending events run before the window's object is made, so their cost falls outside the
        // measurement.
        QCoreApplication::processEvents();
        const ProcessActivity activity;
        std::this_thread::sleep_for(length);
        const Window window{activity.contextSwitches(), activity.cpuPercent()};
        // Windows are ranked by context switches alone; the CPU share only matters through
        // quietEnough.
        if (!quietest || window.contextSwitches < quietest->contextSwitches)
            quietest = window;
        if (quietEnough(window))
            return window;
        // Checked after a full window, so at least one window is always measured, and the return
        // can come up to one length past giveUpAfter.
        if (deadline.hasExpired())
            return *quietest;
    }
}

ProcessActivity::ProcessActivity()
    : m_switches(totalContextSwitches())
    , m_cpuTime(totalCpuTime())
    , m_start(std::chrono::steady_clock::now())
{
}

qint64 ProcessActivity::contextSwitches() const
{
    return totalContextSwitches() - m_switches;
}

double ProcessActivity::cpuPercent() const
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - m_start);
    // For example, 5 ms of CPU over 100 ms elapsed gives 5; several busy threads can push it past
    // 100. Zero elapsed time gives 0.
    return elapsed.count() > 0 ? 100.0 * double((totalCpuTime() - m_cpuTime).count()) / double(elapsed.count()) : 0.0;
}

qint64 ProcessActivity::totalContextSwitches()
{
    // Matches both the voluntary and the nonvoluntary line in each status, with the count in group
    // 2.
    static const QRegularExpression line(QStringLiteral("^(non)?voluntary_ctxt_switches:\\s*(\\d+)$"),
                                         QRegularExpression::MultilineOption);
    qint64 total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        // A thread that exits between the listing and the open is skipped.
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(status.readAll());
        for (auto match = line.globalMatch(text); match.hasNext();)
            total += match.next().captured(2).toLongLong();
    }
    return total;
}

qint64 ProcessActivity::sleepsOfThreadsNamed(const QString &name)
{
    static const QRegularExpression line(QStringLiteral("^voluntary_ctxt_switches:\\s*(\\d+)$"),
                                         QRegularExpression::MultilineOption);
    qint64 total = -1;
    for (const QByteArray &status : statusOfThreadsNamed(name)) {
        const auto match = line.match(QString::fromLatin1(status));
        // -1 remains only when no thread matched; the first match lifts it to 0 before adding, so
        // threads with 3 and 4 sleeps give 7.
        total = std::max<qint64>(total, 0) + match.captured(1).toLongLong();
    }
    return total;
}

int ProcessActivity::threadsNamed(const QString &name)
{
    return int(statusOfThreadsNamed(name).size());
}

QList<QByteArray> ProcessActivity::statusOfThreadsNamed(const QString &name)
{
    QList<QByteArray> statuses;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        // The status is read only for threads whose comm, trimmed of its newline, equals the name.
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == name
            && status.open(QIODevice::ReadOnly))
            statuses.append(status.readAll());
    }
    return statuses;
}

std::chrono::microseconds ProcessActivity::totalCpuTime()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time are added; the summed microsecond fields may exceed a second, which the
    // chrono addition carries over.
    return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}
