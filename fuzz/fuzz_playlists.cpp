// The stored playlists ("playlists" in the settings), read when the playlist service starts. What
// must hold: the favourites are there whatever was stored, and what the service keeps reads back
// the same in the next start. The settings live in a memory folder and the store is made once.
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
    FuzzSupport::require(!playlists.playlists().isEmpty());
    playlists.createPlaylist(QStringLiteral("新建"));
    const PlaylistService again(defaults, imported);
    FuzzSupport::require(again.playlists().size() == playlists.playlists().size());
    for (qsizetype i = 0; i < again.playlists().size(); ++i)
        FuzzSupport::require(FuzzSupport::written(again.playlists().at(i).toJson())
                             == FuzzSupport::written(playlists.playlists().at(i).toJson()));
    return 0;
}
