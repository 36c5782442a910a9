#pragma once

#include "models/Song.h"
#include "platform/MetadataReader.h"

#include <QString>

// Turns one audio file of the import store into its Song: the title starts as the display title
// of the original name; the common tag fields, then every tag item of the file, fill in title,
// artist, album, cover, lyrics and track number; the cover and the lyrics are written as side
// files named after the song id into the metadata folder.
//
// Every road gives a song: a file without tags, or no file at all, gives the file-name title and
// the fallback names. Each step says what it found on the console.
//
// Blocking and free of shared state: run it on a worker thread. The song comes back without
// cover bytes when its cover file was written (the bytes are read from the file when needed,
// so a large import does not hold every cover in memory); when that write fails the bytes stay
// in the song.
class TagExtractor
{
public:
    explicit TagExtractor(QString metadataDirectory);

    // path: the audio file in the documents folder, whose name makes the song id;
    // originalName: the name the title is made from.
    Song extractMetadata(const QString &path, const QString &originalName) const;
    // The same from metadata read before.
    Song songFromMetadata(const AssetMetadata &asset, const QString &path, const QString &originalName) const;

private:
    QString m_metadataDirectory;
};
