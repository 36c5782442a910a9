#pragma once

#include "models/Song.h"
#include "models/WebDAVFile.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// One listed folder as the walk of a scan takes it: which entries are its children, its audio files
// made songs, its sub-folders with the address to list each at. Worked out in one go from the
// parsed listing, so it can run on a pool thread and a folder of 50,000 files costs the window
// nothing per entry; the walk only splices the result in.
//
// Which entries are children comes from their hrefs, never from display names: an entry is a
// child when its path lies below the path of the address that answered the listing (after a
// redirect, the new one); the folder's own entry (with or without a trailing "/") is skipped, and
// so is an entry whose path holds "." or ".." segments, or whose name is empty or ".". An entry
// listed twice (the same path, empty segments aside) counts once. A server may name files deeper
// down than its children (a file of a sub-folder): they count as this folder's songs, and the
// walk takes each song once, however many listings name it.
//
// A value; read() touches nothing shared, any thread.
struct WebDAVScannedFolder
{
    // Makes the song of one audio file; called on the reading thread, so it captures values only.
    using SongMaker = std::function<Song(const WebDAVFile &file)>;

    struct SubFolder
    {
        // Relative to the scan's base folder ("Artist/Album").
        QString path;
        // Below the address that answered the parent's listing.
        QUrl address;
        // How many of the parent's songs stand before this sub-folder in its listing.
        qsizetype songsBefore = 0;
    };

    // The answering folder's server path: its segments joined by "/", no leading or trailing one.
    QString serverPath;
    // Files of this folder, audio or not.
    qsizetype fileCount = 0;
    // The audio files' songs, in listing order.
    QList<Song> songs;
    QList<SubFolder> subFolders;

    // path: the folder relative to the base; listedURL: the address that answered. Nothing when
    // that address's path is no folder a walk can name (it holds "." or ".." segments).
    static std::optional<WebDAVScannedFolder> read(const QList<WebDAVFile> &entries, const QUrl &listedURL,
                                                   const QString &path, const SongMaker &makeSong);
};
