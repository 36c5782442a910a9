#pragma once

#include <QtGlobal>

// The newest of a series of requests (a search, a picture read, a text worked out): an answer
// counts only while no newer request was made. One thread.
class LatestRequest
{
public:
    // Starts a request; the answers of the earlier ones are stale from now on.
    quint64 next() { return ++m_current; }
    bool isCurrent(quint64 ticket) const { return ticket == m_current; }

private:
    quint64 m_current = 0;
};
