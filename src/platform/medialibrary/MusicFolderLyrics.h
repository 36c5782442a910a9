#pragma once

#include <QString>

#include <optional>

// The lyrics of a song of the music folder, as a phone's media library hands them with its items:
// the lyrics in the file's own tags first (ID3v2 USLT, Vorbis comment LYRICS, MP4 ©lyr, APE
// Lyrics; then an ID3v2 SYLT, written out as LRC lines with its times), else a .lrc file beside
// the audio file with the same base name (UTF-8, or GB18030 as older Chinese lyric files are).
// None when neither has text. Reads files only: any thread, several at once; it blocks for the
// read, so callers on the main thread hand it to a thread pool.
class MusicFolderLyrics
{
public:
    static std::optional<QString> read(const QString &audioPath);

    // The largest .lrc file read; a larger one is no lyric file.
    static constexpr qint64 maximumSideFileBytes = 1 << 20;
};
