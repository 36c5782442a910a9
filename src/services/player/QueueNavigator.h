#pragma once

#include "services/player/PlayMode.h"

#include <functional>

// The queue rules of the player, without any engine: which entry comes next or before under a
// play mode, whether "previous" restarts the track instead, and what the end of a track leads to.
// The random pick of shuffle comes from an injectable source so tests can fix it.
class QueueNavigator
{
public:
    // Returns a uniformly random index in [0, count).
    using RandomIndex = std::function<int(int count)>;

    enum class TrackEndAction {
        ReplayCurrent, // the same item again from its start
        PlayNext,      // what next() picks
        Stop,          // the last entry of a sequential queue ended: stop there
    };

    explicit QueueNavigator(RandomIndex randomIndex = {});

    // count ≥ 1.
    int nextIndex(PlayMode mode, int current, int count) const;
    int previousIndex(PlayMode mode, int current, int count) const;

    // "Previous" after more than three seconds of a track starts that track again.
    static bool previousRestartsTrack(double currentTimeSeconds);
    // activeCount may be 0 (both queues empty).
    static TrackEndAction trackEndAction(PlayMode mode, int current, int activeCount);

private:
    // The entry a mode picks, given the neighbour that sequential order would take.
    int pick(PlayMode mode, int current, int count, int stepped) const;

    RandomIndex m_randomIndex;
};
