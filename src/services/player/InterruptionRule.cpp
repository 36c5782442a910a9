/*
 * Combines the kept playing flag with the system's resume hint when an interruption ends.
 */
#include "services/player/InterruptionRule.h"

InterruptionRule::EndAction InterruptionRule::ended(bool shouldResume)
{
    const bool resume = m_wasPlaying && shouldResume;
    m_wasPlaying = false;
    return resume ? EndAction::Resume : EndAction::FollowPlayer;
}
