#pragma once

#include <QString>
#include <QUrl>

class Song;

// The picture a song's row shows, in the one order every list uses: the song's own cover bytes
// when they hold a picture; else its cover address (a server's, or the cover file the import
// store keeps beside an imported song); else, for a song of the music folder, the picture in its
// file (or the cover image in its folder). An imported or WebDAV song without bytes or address,
// and a song with none of these, gets an empty address: the row shows its placeholder.
//
// Any thread; the pictures themselves are read by the image providers, off the main thread.
class SongArtworkSource
{
public:
    static QUrl of(const Song &song);
    // The audio file whose picture (or whose folder's cover image) a music-folder song shows;
    // empty for every other song.
    static QString musicFolderFile(const Song &song);
};
