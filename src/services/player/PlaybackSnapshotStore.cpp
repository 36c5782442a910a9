/*
 * Persists the single resume point as bytes in the defaults store and throttles saves with the
 * injected clock; save() writes when asked, saveIfDue() builds a snapshot at most once per
 * interval, and load() reads it back.
 */
#include "services/player/PlaybackSnapshotStore.h"

#include "platform/DefaultsStore.h"

namespace {
const QString kPlaybackStateKey = QStringLiteral("lastPlaybackState");
}

PlaybackSnapshotStore::PlaybackSnapshotStore(DefaultsStore &defaults, Clock clock)
    : m_defaults(defaults)
    , m_clock(std::move(clock))
{
}

void PlaybackSnapshotStore::save(const std::optional<PlaybackSnapshot> &snapshot, bool force)
{
    if (!snapshot)
        return;
    // A snapshot that cannot be written leaves the last stored one in place.
    if (const auto json = snapshot->toJson())
        m_defaults.setValue(kPlaybackStateKey, *json);
    // Only a forced save restarts the interval: a forced save at 10 s holds off throttled saves
    // until 15 s.
    if (force)
        m_lastPersistDate = m_clock();
}

void PlaybackSnapshotStore::saveIfDue(const std::function<std::optional<PlaybackSnapshot>()> &snapshot)
{
    const QDateTime now = m_clock();
    // An invalid date, before any save, lets the first check pass; after a save at 0 s a check at
    // 3 s returns and one at 5 s passes.
    if (m_lastPersistDate.isValid() && m_lastPersistDate.msecsTo(now) < kThrottleMSecs)
        return;
    save(snapshot(), false);
    // The interval restarts even when the callback gave nothing, so an empty check still blocks
    // the next 5 s.
    m_lastPersistDate = now;
}

std::optional<PlaybackSnapshot> PlaybackSnapshotStore::load() const
{
    const std::optional<QByteArray> bytes = m_defaults.dataValue(kPlaybackStateKey);
    if (!bytes)
        return std::nullopt;
    return PlaybackSnapshot::fromJson(*bytes);
}
