#pragma once

#include <QString>

// A music folder of many tagged tracks, made in seconds: ffmpeg makes one fifth of a second of
// silence as a small MP3 once, and every track is that audio behind an ID3v2.4 tag of its own
// ("歌曲 i" by "歌手 (i/4) mod 4000" on "专辑 i/4", track i mod 4 + 1), in one folder per artist.
// 20,000 tracks give 5,000 albums by 4,000 artists.
class GeneratedMusicFolder
{
public:
    // False when ffmpeg made no audio or a track could not be written.
    static bool write(const QString &folder, int trackCount);
    // The path of track i under the folder.
    static QString trackPath(const QString &folder, int index);
};
