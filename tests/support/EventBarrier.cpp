#include "support/EventBarrier.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTimer>

bool EventBarrier::timersDueWithinFired(std::chrono::milliseconds span)
{
    QTimer barrier;
    barrier.setSingleShot(true);
    barrier.setTimerType(Qt::PreciseTimer);
    QSignalSpy fired(&barrier, &QTimer::timeout);
    // A coarse timer may fire up to 5 % late; twice the span is past any of them.
    barrier.start(2 * span + std::chrono::milliseconds(1));
    return fired.wait(10000);
}

int EventBarrier::requestsInFlight(const QNetworkAccessManager &network)
{
    // The manager is the parent of every reply it made until the reply is deleted.
    int running = 0;
    for (const QNetworkReply *reply : network.findChildren<QNetworkReply *>())
        running += reply->isRunning() ? 1 : 0;
    return running;
}
