#pragma once

#include <QString>

// Takes over the store of older versions, the folder "ImportedMusic" inside the documents folder,
// when no index exists yet: audio files move into the documents folder, every other file (the
// old index, covers, lyrics) into the metadata folder, each under its own name. A file whose name
// is taken at its destination, a hidden file and a file that fails to move stay where they are,
// and the old folder is removed only when nothing is left in it. Logs nothing. Main thread, at
// start-up, before the index is read.
class LegacyImportMigration
{
public:
    static void migrateLegacyImportedMusicIfNeeded(const QString &documentsDirectory,
                                                   const QString &metadataDirectory);
};
