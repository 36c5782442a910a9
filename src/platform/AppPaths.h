#pragma once

#include <QString>

// Where Lyrabox keeps its files. Everything the program writes lives under folders of its own,
// never in the user's ~/Documents, ~/Music or ~/.cache themselves, because clearing and rescanning
// act on whole folders.
//
//   documents           <data>/Documents   audio copies and the user's drop-in folder
//   applicationSupport  <data>             the song index and its side files
//   caches              <cache>            downloads that can be fetched again
//   config              <config>           the defaults store
//
// <data>, <cache> and <config> are the XDG locations followed by "Lyrabox". Setting LYRABOX_HOME
// puts all of them under that one folder (data/, cache/, config/), which is how tests isolate
// themselves. The music folder read as the system music library is the user's XDG music folder,
// or LYRABOX_MUSIC_DIR. The environment is read on each call, so a test can change it.
class AppPaths
{
public:
    static QString dataDirectory();
    static QString documentsDirectory();
    static QString applicationSupportDirectory();
    static QString cachesDirectory();
    // The last component of cachesDirectory(): "Lyrabox", or "cache" under LYRABOX_HOME.
    static QString cachesFolderName();
    static QString configDirectory();
    static QString musicDirectory();

    // Creates the folder and its parents; false (and a log line) when that is not possible.
    static bool ensureDirectory(const QString &path);
};
