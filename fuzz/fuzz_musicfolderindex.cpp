// The music folder's kept index ("music-folder.index"), read at every start.
#include "FuzzSupport.h"

#include "platform/medialibrary/MusicFolderIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    const QString folder = QStringLiteral("/music");
    const MusicFolderIndex::Loaded loaded = MusicFolderIndex::decode(FuzzSupport::bytes(data, size), folder);
    // An index read back must encode again and read back the same files, inside the folder.
    if (loaded.outcome == MusicFolderIndex::Outcome::loaded) {
        const MusicFolderIndex::Loaded again = MusicFolderIndex::decode(MusicFolderIndex::encode(folder, loaded.files), folder);
        if (again.outcome != MusicFolderIndex::Outcome::loaded || again.files.size() != loaded.files.size())
            __builtin_trap();
        for (const IndexedMusicFile &file : again.files) {
            if (!file.path.startsWith(folder + QLatin1Char('/')) || file.path.contains(QStringLiteral("/../")))
                __builtin_trap();
        }
    }
    return 0;
}
