#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// What the desktop's media controls show: rebuilt by the player at every refresh. A key that is
// absent is absent for the desktop too. The cover is always a local file, never a server address.
struct NowPlayingInfo
{
    // The song the information belongs to (a library song id, or platform and id of an online
    // song); empty when nothing is loaded.
    QString trackKey;
    std::optional<QString> title;
    std::optional<QString> artist;
    std::optional<QString> album;
    std::optional<double> playbackDuration; // seconds
    std::optional<QUrl> artworkFile;
    double elapsedPlaybackTime = 0; // seconds
    double playbackRate = 0;
    // Stopped by the user: the song stays current, and plays from its beginning when asked to.
    bool stopped = false;

    bool operator==(const NowPlayingInfo &) const = default;
};
