// The stored playlists ("playlists" in the settings), read when the playlist service starts.
#include "FuzzSupport.h"

#include "platform/DefaultsStore.h"
#include "services/library/PlaylistService.h"
#include "services/library/SongSource.h"

namespace {

class NoSongs : public SongSource
{
public:
    QList<Song> songs() const override { return {}; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    static DefaultsStore defaults(FuzzSupport::folder().filePath(QStringLiteral("defaults.dat")));
    for (const QString &key : defaults.keys())
        defaults.remove(key);
    defaults.setValue(PlaylistService::userDefaultsKey, FuzzSupport::bytes(data, size));
    const NoSongs imported;
    PlaylistService playlists(defaults, imported);
    // Whatever was stored, the favourites are there and every playlist can be saved again.
    if (playlists.playlists().isEmpty())
        __builtin_trap();
    playlists.createPlaylist(QStringLiteral("新建"));
    return 0;
}
