#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// Collects every console line written while it lives, from any thread, instead of printing it,
// so a test can check the exact lines and that nothing else (a secret, say) was written. One at a
// time; the previous handler comes back when it goes.
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture &) = delete;
    ConsoleCapture &operator=(const ConsoleCapture &) = delete;

    QStringList lines() const;
    // Returns the lines so far and starts a new collection.
    QStringList take();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};
