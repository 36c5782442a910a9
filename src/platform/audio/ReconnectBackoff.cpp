/*
 * Doubles the wait on each counted failure, from kFirst up to m_longest; m_counted makes repeated
 * reports of one attempt count once.
 */
#include "platform/audio/ReconnectBackoff.h"

#include <algorithm>

std::chrono::milliseconds ReconnectBackoff::failed()
{
    if (!m_counted) {
        m_counted = true;
        m_wait = m_wait.count() == 0 ? kFirst : std::min(m_wait * 2, m_longest);
    }
    return m_wait;
}

void ReconnectBackoff::reset()
{
    m_wait = std::chrono::milliseconds(0);
    m_counted = false;
}
