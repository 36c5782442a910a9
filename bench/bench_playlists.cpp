// Favourite checks and resolving a local playlist against the library: both must grow with the
// sizes of the lists, never with their product. The argument is the library size and the
// playlist holds half of it: 20000 is the 10,000-song playlist against a 20,000-song library, and
// the sizes around it show the growth (each step past the caches costs a little more per song).
#include "platform/DefaultsStore.h"
#include "services/library/PlaylistService.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class ListSongSource : public SongSource
{
public:
    QList<Song> songs() const override { return list; }
    QList<Song> list;
};

QList<Song> makeSongs(qsizetype count, const QString &prefix)
{
    QList<Song> songs;
    songs.reserve(count);
    for (qsizetype index = 0; index < count; ++index) {
        songs.append(Song(Song::storedSource(prefix + QString::number(index), QStringLiteral("album_1")), prefix + QString::number(index), QStringLiteral("歌曲 %1").arg(index),
                          QStringLiteral("歌手"), QStringLiteral("专辑"), QStringLiteral("album_1"), 200));
    }
    return songs;
}

// A library of `librarySize` songs (a tenth of them imported), a service on a store of its own,
// and a local playlist holding every second library song, so it has librarySize / 2 entries.
struct Setup
{
    explicit Setup(qsizetype librarySize)
        : defaults(QDir(home.path()).filePath(QStringLiteral("defaults.dat")))
    {
        const QList<Song> all = makeSongs(librarySize, QStringLiteral("id"));
        library.list = all.mid(0, librarySize - librarySize / 10);
        imported.list = all.mid(librarySize - librarySize / 10);
        service = std::make_unique<PlaylistService>(defaults, imported);
        QList<Song> half;
        for (qsizetype index = 0; index < all.size(); index += 2)
            half.append(all.at(index));
        service->addSongs(half, *service->favoritesPlaylist());
        playlist = *service->favoritesPlaylist();
        librarySongs = all;
    }

    QTemporaryDir home;
    DefaultsStore defaults;
    ListSongSource library;
    ListSongSource imported;
    std::unique_ptr<PlaylistService> service;
    Playlist playlist;
    QList<Song> librarySongs;
};

// A favourite mark for every row of the library, as a song list shows them.
void favouriteChecksForEveryLibraryRow(benchmark::State &state)
{
    Setup setup(state.range(0));
    for (auto _ : state) {
        qsizetype favourites = 0;
        for (const Song &song : setup.librarySongs)
            favourites += setup.service->isFavorite(song) ? 1 : 0;
        benchmark::DoNotOptimize(favourites);
    }
    state.SetComplexityN(state.range(0));
    state.counters["rows"] = double(setup.librarySongs.size());
}

// A change of the playlist (saved at once) followed by a check, which rebuilds the favourites
// index.
void changeThenFavouriteCheck(benchmark::State &state)
{
    Setup setup(state.range(0));
    const Song song = setup.librarySongs.constFirst();
    for (auto _ : state) {
        setup.service->removeSongById(QStringLiteral("nothing"), setup.playlist);
        benchmark::DoNotOptimize(setup.service->isFavorite(song));
    }
    state.SetComplexityN(state.range(0));
}

void getSongsFromLibraryAndImports(benchmark::State &state)
{
    Setup setup(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(setup.service->getSongs(setup.playlist, setup.library));
    state.SetComplexityN(state.range(0));
    state.counters["playlist"] = double(setup.playlist.songIds().size());
}

void getSongsFromOneList(benchmark::State &state)
{
    Setup setup(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(setup.service->getSongs(setup.playlist, setup.librarySongs));
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(favouriteChecksForEveryLibraryRow)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(changeThenFavouriteCheck)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(getSongsFromLibraryAndImports)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(getSongsFromOneList)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
