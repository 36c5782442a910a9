/*
 * Computes queue positions and end-of-track actions from the play mode: nextIndex() and
 * previousIndex() find the sequential neighbour with wrap-around, then pick() lets the mode
 * replace it with a random or unchanged index.
 */
#include "services/player/QueueNavigator.h"

#include <QRandomGenerator>

QueueNavigator::QueueNavigator(RandomIndex randomIndex)
    : m_randomIndex(std::move(randomIndex))
{
    if (!m_randomIndex)
        m_randomIndex = [](int count) { return int(QRandomGenerator::global()->bounded(count)); };
}

int QueueNavigator::nextIndex(PlayMode mode, int current, int count) const
{
    // Wraps to the first entry: current 4 of count 5 gives 0.
    return pick(mode, current, count, (current + 1) % count);
}

int QueueNavigator::previousIndex(PlayMode mode, int current, int count) const
{
    // Wraps backwards: current 0 of count 5 gives 4.
    return pick(mode, current, count, current > 0 ? current - 1 : count - 1);
}

int QueueNavigator::pick(PlayMode mode, int current, int count, int stepped) const
{
    switch (mode) {
    case PlayMode::Shuffle:
        // Shuffle ignores current, so the same entry can come again.
        return m_randomIndex(count);
    case PlayMode::RepeatOne:
        return current;
    case PlayMode::Sequential:
    case PlayMode::RepeatAll:
        break;
    }
    return stepped;
}

bool QueueNavigator::previousRestartsTrack(double currentTimeSeconds)
{
    return currentTimeSeconds > 3.0;
}

QueueNavigator::TrackEndAction QueueNavigator::trackEndAction(PlayMode mode, int current, int activeCount)
{
    switch (mode) {
    case PlayMode::RepeatOne:
        return TrackEndAction::ReplayCurrent;
    case PlayMode::Shuffle:
    case PlayMode::RepeatAll:
        return TrackEndAction::PlayNext;
    case PlayMode::Sequential:
        break;
    }
    // Sequential stops only after the last entry; with activeCount 0, current 0 ≥ -1, so an empty
    // queue stops too.
    return current >= activeCount - 1 ? TrackEndAction::Stop : TrackEndAction::PlayNext;
}
