#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

class Song;

// The resume point: the local song that was current, where it stood and how long it was. Stored
// as one compact JSON object with the keys songId, title, artist, album, filePath, position,
// duration and date (seconds since 2001-01-01 UTC); all eight are required on reading.
struct PlaybackSnapshot
{
    QString songId;
    QString title;
    QString artist;
    QString album;
    QString filePath;
    double position = 0;
    double duration = 0;
    QDateTime date;

    // The snapshot of a song at a moment, or nothing when the song is not worth resuming: no
    // address, not a local file, an empty path, or a duration that is not yet known (≤ 0).
    static std::optional<PlaybackSnapshot> of(const std::optional<Song> &song, double position, double duration,
                                              const QDateTime &now);

    // Nothing when a value cannot be written (a position that is not finite).
    std::optional<QByteArray> toJson() const;
    static std::optional<PlaybackSnapshot> fromJson(const QByteArray &json);
};
