// The import store and the music-folder index on realistic sizes:
//  - importing a folder of generated audio files (the time per file must stay flat as the count
//    grows: the index is written once per import, not once per file);
//  - loading an index of 20,000 songs whose covers are 100 KB files (the covers stay on disk:
//    the resident memory after loading is printed);
//  - scanning a music folder of 5,000 files in the background.
#include "platform/medialibrary/SystemMusicLibrary.h"
#include "services/import/ImportedFileNames.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/MediaLibraryService.h"
#include "support/ProcessMemory.h"
#include "support/SilentWav.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // Any write failure aborts the program, since every benchmark depends on these fixtures being
    // complete.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Another name for a file: hard links cost no space, and every path is a file of its own.
void hardLink(const QString &original, const QString &link)
{
    // POSIX link needs the original and the link on one file system, so both always live inside
    // the same temporary folder. All the names share one inode, so the disk holds the content only
    // once.
    if (::link(QFile::encodeName(original).constData(), QFile::encodeName(link).constData()) != 0)
        qFatal("cannot link %s", qPrintable(link));
}

void fillWithLinks(const QString &folder, const QString &original, qsizetype count, const QString &pattern)
{
    QDir().mkpath(folder);
    for (qsizetype i = 0; i < count; ++i)
        hardLink(original, QDir(folder).filePath(pattern.arg(i)));
}

template <typename T>
void await(const QFuture<T> &future)
{
    // Runs the event loop, waiting up to 50 ms at a time for events, so work the future posts back
    // to this thread is delivered while the benchmark waits.
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void importFolder(benchmark::State &state)
{
    const qsizetype count = state.range(0);
    QTemporaryDir source;
    // One real file is written; every picked file is a hard link to it.
    writeFile(source.filePath(QStringLiteral("original.wav")), silentWav(1));
    fillWithLinks(source.filePath(QStringLiteral("picked")), source.filePath(QStringLiteral("original.wav")), count,
                  QStringLiteral("%1 - 曲目.wav"));
    for (auto _ : state) {
        // Creating a fresh home and service is excluded from timing. Each iteration gets its own
        // home, so every import starts from an empty store.
        state.PauseTiming();
        QTemporaryDir home;
        LocalMusicImportService service(home.filePath(QStringLiteral("Documents")), home.path());
        state.ResumeTiming();
        await(service.importFromFolder(QUrl::fromLocalFile(source.filePath(QStringLiteral("picked")))));
        if (service.importedSongs().size() != count)
            state.SkipWithError("not every file was imported");
    }
    state.SetItemsProcessed(state.iterations() * count);
    // kIsIterationInvariantRate multiplies count by the iterations and divides by the time, and
    // kInvert flips the result into seconds per file: 2000 files in 4 s give 0.002.
    state.counters["s_per_file"] = benchmark::Counter(static_cast<double>(count),
                                                      benchmark::Counter::kIsIterationInvariantRate
                                                          | benchmark::Counter::kInvert);
}

void loadIndex(benchmark::State &state)
{
    const qsizetype count = state.range(0);
    QTemporaryDir home;
    const QString documents = home.filePath(QStringLiteral("Documents"));
    const QString metadata = home.filePath(QStringLiteral("LocalMusic"));
    QDir().mkpath(documents);
    QDir().mkpath(metadata);
    writeFile(home.filePath(QStringLiteral("audio.wav")), silentWav(1));
    // One 100 KB cover, hard-linked as every entry's artwork, so 20,000 covers take one file's
    // space on disk.
    writeFile(home.filePath(QStringLiteral("cover.jpg")), QByteArray(100 * 1024, '\x42'));
    QJsonArray entries;
    for (qsizetype i = 0; i < count; ++i) {
        // Each audio name starts with a hash of the index. The id is the hash of the whole name
        // and also names the cover file.
        const QString name = QStringLiteral("%1_song %2.wav").arg(ImportedFileNames::stableHash(QString::number(i))).arg(i);
        const QString id = ImportedFileNames::stableHash(name);
        const QString audio = QDir(documents).filePath(name);
        const QString cover = QDir(metadata).filePath(id + QStringLiteral("_artwork.jpg"));
        hardLink(home.filePath(QStringLiteral("audio.wav")), audio);
        hardLink(home.filePath(QStringLiteral("cover.jpg")), cover);
        // Artists repeat every 300 entries, albums every 1500, and track numbers run from 0 to 11.
        entries.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("title"), QStringLiteral("歌曲 %1").arg(i)},
                                   {QStringLiteral("artist"), QStringLiteral("歌手 %1").arg(i % 300)},
                                   {QStringLiteral("album"), QStringLiteral("专辑 %1").arg(i % 1500)},
                                   {QStringLiteral("duration"), 215.5}, {QStringLiteral("trackNumber"), i % 12},
                                   {QStringLiteral("dateAdded"), 1.7e9 + i}, {QStringLiteral("assetURL"), audio},
                                   {QStringLiteral("artworkURL"), cover}, {QStringLiteral("hasArtwork"), true},
                                   {QStringLiteral("hasLyrics"), false}});
    }
    // The index is written directly, so loading is measured without any import having taken place.
    writeFile(QDir(metadata).filePath(QStringLiteral("index.json")), QJsonDocument(entries).toJson(QJsonDocument::Compact));

    // Taken before any service exists, so the gap to rss_loaded_MB is the memory the loaded index
    // holds.
    const double before = residentMegabytes();
    double after = before;
    for (auto _ : state) {
        LocalMusicImportService service(documents, home.path());
        if (service.importedSongs().size() != count)
            state.SkipWithError("not every entry was loaded");
        // Overwritten in each iteration, so the reported figure is from the last load.
        after = residentMegabytes();
        benchmark::DoNotOptimize(service.importedSongs().constData());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["rss_before_MB"] = before;
    state.counters["rss_loaded_MB"] = after;
}

void scanMusicFolder(benchmark::State &state)
{
    const qsizetype count = state.range(0);
    QTemporaryDir music;
    writeFile(music.filePath(QStringLiteral("original.wav")), silentWav(1));
    // Integer division makes count / 100 folders of 100 links each, e.g. 50 folders for 5000; any
    // remainder is dropped.
    for (qsizetype folder = 0; folder < count / 100; ++folder)
        fillWithLinks(music.filePath(QStringLiteral("专辑 %1").arg(folder)), music.filePath(QStringLiteral("original.wav")),
                      100, QStringLiteral("%1 track.wav"));
    SystemMusicLibrary library(music.path());
    for (auto _ : state) {
        MediaLibraryService service(library);
        await(service.loadLibrary());
        // count + 1, because original.wav in the folder's root is scanned as well.
        if (service.songs().size() != count + 1)
            state.SkipWithError("not every file was scanned");
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

// A tenfold step in file count, so a per-file time that stays flat can be seen.
BENCHMARK(importFolder)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(loadIndex)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(scanMusicFolder)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    // The event loop that await drives needs this application object.
    QCoreApplication application(argc, argv);
    // The store logs a few lines per file; the figures are what this program is for.
    qSetMessagePattern(QString());
    // Every message is discarded; an empty pattern alone would still print blank lines.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
