#pragma once

#include <chrono>

class QNetworkAccessManager;

// What a test waits for, or looks at, to show that something did NOT happen, without waiting a
// fixed time that a busy machine may not honour.
class EventBarrier
{
public:
    // Returns once every timer of this thread that falls due within the span from now has fired
    // (and what it started on this thread has run): Qt fires due timers in the order of their
    // deadlines, and the barrier is due after all of them. The span is that of the timer that
    // would have done the unwanted thing; false when the event loop did not get there in 10 s.
    static bool timersDueWithinFired(std::chrono::milliseconds span);

    // Requests of the network access that have been started and not finished yet. A request is
    // started at once by QNetworkAccessManager::get(), so "no new request" can be checked right
    // after the call that must not make one.
    static int requestsInFlight(const QNetworkAccessManager &network);
};
