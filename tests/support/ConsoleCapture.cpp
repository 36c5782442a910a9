/*
 * A global atomic pointer routes Qt messages to the live capture: construction sets it and
 * installs handle, and destruction puts back the previous handler before clearing it.
 */
#include "support/ConsoleCapture.h"

#include <atomic>

namespace {

std::atomic<ConsoleCapture *> s_active = nullptr;

} // namespace

ConsoleCapture::ConsoleCapture()
{
    s_active = this;
    m_previous = qInstallMessageHandler(&ConsoleCapture::handle);
}

ConsoleCapture::~ConsoleCapture()
{
    qInstallMessageHandler(m_previous);
    s_active = nullptr;
}

QStringList ConsoleCapture::lines() const
{
    const QMutexLocker lock(&m_mutex);
    return m_lines;
}

QStringList ConsoleCapture::take()
{
    const QMutexLocker lock(&m_mutex);
    return std::exchange(m_lines, {});
}

void ConsoleCapture::handle(QtMsgType, const QMessageLogContext &, const QString &message)
{
    // A message that arrives with no capture live is dropped, and only the text is kept, without
    // level or context.
    if (ConsoleCapture *capture = s_active) {
        const QMutexLocker lock(&capture->m_mutex);
        capture->m_lines.append(message);
    }
}
