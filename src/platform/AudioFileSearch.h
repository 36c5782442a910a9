#pragma once

#include <QString>
#include <QStringList>

// Lists the audio files under a folder at any depth. Hidden files and everything inside hidden
// folders are left out; only regular files count (a folder named "x.mp3" is searched, not listed);
// symbolic links to folders are not followed, so a link loop cannot trap the search. The order is
// the file system's. A folder that cannot be read gives nothing. Any thread.
class AudioFileSearch
{
public:
    static QStringList findAudioFiles(const QString &folder);
};
