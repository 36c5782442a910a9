// The import store's index ("index.json"), read at every start. What must hold: an index read back
// writes again and reads back the same songs (compared in their stored form).
#include "FuzzSupport.h"

#include "services/import/ImportedSongIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    const QString metadata = FuzzSupport::folder().filePath(QStringLiteral("LocalMusic"));
    // The entries may name this file as their audio, so some of them are read through.
    FuzzSupport::writeFile(QStringLiteral("song.mp3"), QByteArray("ID3"));
    FuzzSupport::writeFile(QStringLiteral("LocalMusic/index.json"), FuzzSupport::bytes(data, size));
    ImportedSongIndex index(metadata);
    const ImportedSongIndex::LoadResult loaded = index.load();
    if (loaded.songs && index.save(*loaded.songs)) {
        const ImportedSongIndex::LoadResult again = ImportedSongIndex(metadata).load();
        FuzzSupport::require(again.songs && again.songs->size() == loaded.songs->size());
        for (qsizetype i = 0; i < loaded.songs->size(); ++i)
            FuzzSupport::require(FuzzSupport::written(again.songs->at(i).toJson())
                                 == FuzzSupport::written(loaded.songs->at(i).toJson()));
    }
    // An unreadable index is kept aside under a new name: clear them away between inputs.
    for (const QString &name : QDir(metadata).entryList({QStringLiteral("index.json.unreadable-*")}))
        QFile::remove(QDir(metadata).filePath(name));
    return 0;
}
