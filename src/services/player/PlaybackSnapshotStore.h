#pragma once

#include "services/player/PlaybackSnapshot.h"

#include <QDateTime>

#include <functional>
#include <optional>

class DefaultsStore;

// Keeps the one resume point under "lastPlaybackState" in the defaults store (as bytes) and
// throttles the saves that come with every change of the playing state to one per 5 s. A forced
// save writes at once and starts a new 5 s interval.
//
// Main thread only.
class PlaybackSnapshotStore
{
public:
    using Clock = std::function<QDateTime()>;
    static constexpr qint64 kThrottleMSecs = 5000;

    PlaybackSnapshotStore(DefaultsStore &defaults, Clock clock);

    // snapshot: what PlaybackSnapshot::of() made of the player's state (nothing = no write).
    void save(const std::optional<PlaybackSnapshot> &snapshot, bool force);
    // The throttled save: at most one check passes per 5 s, written or not.
    void saveIfDue(const std::function<std::optional<PlaybackSnapshot>()> &snapshot);
    std::optional<PlaybackSnapshot> load() const;

    QDateTime now() const { return m_clock(); }

private:
    DefaultsStore &m_defaults;
    Clock m_clock;
    // The distant past, so the first throttled check after start-up passes.
    QDateTime m_lastPersistDate;
};
