// The music folder's kept index ("music-folder.index"), read at every start.
#include "FuzzSupport.h"

#include "platform/medialibrary/MusicFolderIndex.h"

#include <cmath>

namespace {

// What the index keeps of a file: everything but the cover, which is read from the file itself.
bool sameEntry(const IndexedMusicFile &a, const IndexedMusicFile &b)
{
    const MediaItem &x = a.item;
    const MediaItem &y = b.item;
    return a.path == b.path && a.size == b.size && a.modifiedMs == b.modifiedMs && x.persistentID == y.persistentID
        && x.title == y.title && x.artist == y.artist && x.albumTitle == y.albumTitle && x.albumArtist == y.albumArtist
        && x.albumPersistentID == y.albumPersistentID && x.artistPersistentID == y.artistPersistentID
        && (x.playbackDuration == y.playbackDuration || (std::isnan(x.playbackDuration) && std::isnan(y.playbackDuration)))
        && x.albumTrackNumber == y.albumTrackNumber
        // Compared as stored: a time beyond the range of a date reads as no date at all.
        && x.dateAdded.toMSecsSinceEpoch() == y.dateAdded.toMSecsSinceEpoch() && x.releaseDate == y.releaseDate
        && x.assetPath == y.assetPath;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    const QString folder = QStringLiteral("/music");
    const MusicFolderIndex::Loaded loaded = MusicFolderIndex::decode(FuzzSupport::bytes(data, size), folder);
    if (loaded.outcome != MusicFolderIndex::Outcome::loaded)
        return 0;
    // Every file read lies inside the folder, and the index written from them reads back the same
    // files, field by field.
    for (const IndexedMusicFile &file : loaded.files)
        FuzzSupport::require(QDir::cleanPath(file.path) != folder && FuzzSupport::isInside(file.path, folder));
    const MusicFolderIndex::Loaded again = MusicFolderIndex::decode(MusicFolderIndex::encode(folder, loaded.files), folder);
    FuzzSupport::require(again.outcome == MusicFolderIndex::Outcome::loaded && again.files.size() == loaded.files.size());
    for (qsizetype i = 0; i < loaded.files.size(); ++i)
        FuzzSupport::require(sameEntry(loaded.files.at(i), again.files.at(i)));
    return 0;
}
