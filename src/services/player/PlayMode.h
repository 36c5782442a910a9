#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// How the next track is chosen. Not persisted: every start begins with Sequential.
namespace PlayModes {
Q_NAMESPACE

enum class PlayMode {
    Sequential, // the following entry; playback stops after the last one at the end of a track
    Shuffle,    // a random entry, which may be the one that played
    RepeatOne,  // the same entry again
    RepeatAll,  // the following entry, the first after the last
};
Q_ENUM_NS(PlayMode)

// "sequential", "shuffle", "repeatOne", "repeatAll".
QString rawValue(PlayMode mode);
// Exact, case-sensitive match of a raw value.
std::optional<PlayMode> fromRawValue(const QString &rawValue);
// The symbol name of the mode's icon.
QString icon(PlayMode mode);
// The Chinese label.
QString description(PlayMode mode);
// The four modes in declaration order.
QList<PlayMode> allCases();
// The mode after this one in the cycle sequential → repeatAll → shuffle → repeatOne → sequential.
PlayMode toggled(PlayMode mode);

} // namespace PlayModes

using PlayMode = PlayModes::PlayMode;
