#include "platform/audio/ReconnectBackoff.h"

#include <algorithm>

std::chrono::milliseconds ReconnectBackoff::next()
{
    const std::chrono::milliseconds wait = m_next;
    m_next = std::min(m_next * 2, m_longest);
    return wait;
}
