/*
 * Turns SIGTERM, SIGINT and SIGHUP into an ordinary event-loop quit. The constructor makes a
 * non-blocking pipe, hands its write end to the handler through a global and watches the read end
 * with a socket notifier. The handler writes one byte, and onSignalArrived drains the pipe and
 * quits. The global also keeps a second instance from installing.
 */
#include "app/QuitOnSignals.h"

#include "platform/LogCategories.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kQuitSignals{SIGTERM, SIGINT, SIGHUP};
// Written once before the handlers go in, read only by them.
volatile std::sig_atomic_t g_writeEnd = -1;
std::array<struct sigaction, kQuitSignals.size()> g_previous{};

// Only async-signal-safe calls here: one write, with errno kept for the code it interrupted.
void onSignal(int number)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

QuitOnSignals::QuitOnSignals(QObject *parent)
    : QObject(parent)
{
    // A second instance finds g_writeEnd already set and leaves m_notifier null, so isInstalled()
    // is false and its destructor does nothing.
    if (g_writeEnd != -1 || ::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcPlatform) << "⚠️ 无法监听退出信号";
        return;
    }
    g_writeEnd = m_pipe[1];
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignals::onSignalArrived);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kQuitSignals.size(); ++i)
        ::sigaction(kQuitSignals[i], &action, &g_previous[i]);
}

QuitOnSignals::~QuitOnSignals()
{
    if (!m_notifier)
        return;
    // Handlers go back before the pipe closes, so none of ours can write to a closed descriptor.
    for (std::size_t i = 0; i < kQuitSignals.size(); ++i)
        ::sigaction(kQuitSignals[i], &g_previous[i], nullptr);
    g_writeEnd = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void QuitOnSignals::onSignalArrived()
{
    unsigned char number = 0;
    // Non-blocking, so the loop ends once the pipe is empty; signals that came together are each
    // logged, then the loop quits once.
    while (::read(m_pipe[0], &number, 1) == 1)
        qCInfo(lcPlatform).noquote() << QStringLiteral("👋 收到退出信号 %1，正在保存并退出").arg(int(number));
    QCoreApplication::quit();
}
