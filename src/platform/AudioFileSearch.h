#pragma once

#include <QString>
#include <QStringList>

// Lists the audio files under a folder at any depth. Hidden files and everything inside hidden
// folders are left out; only regular files count (a folder named "x.mp3" is searched, not listed);
// symbolic links to folders are not followed, so a link loop cannot trap the search. The order is
// the file system's. A folder that cannot be read gives nothing and is counted. Any thread.
class AudioFileSearch
{
public:
    struct Listing
    {
        QStringList files;
        // The folders whose entries were listed, the searched one first.
        QStringList folders;
        // Folders under the searched one (or that one itself) whose entries could not be listed.
        qint64 unreadableFolders = 0;
    };

    static Listing search(const QString &folder);
    static QStringList findAudioFiles(const QString &folder) { return search(folder).files; }
};
