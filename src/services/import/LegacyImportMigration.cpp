#include "services/import/LegacyImportMigration.h"

#include "models/SupportedAudioFormats.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

void LegacyImportMigration::migrateLegacyImportedMusicIfNeeded(const QString &documentsDirectory,
                                                               const QString &metadataDirectory)
{
    const QString legacyFolder = QDir(documentsDirectory).filePath(QStringLiteral("ImportedMusic"));
    if (!QFileInfo::exists(legacyFolder))
        return;
    if (QFileInfo::exists(QDir(metadataDirectory).filePath(QStringLiteral("index.json"))))
        return;

    // Files one at a time, so audio inside subfolders reaches the documents folder too.
    QDirIterator entries(legacyFolder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString source = entries.next();
        const QString name = entries.fileName();
        const QString destination = QDir(SupportedAudioFormats::isAudioFileName(name) ? documentsDirectory
                                                                                     : metadataDirectory)
                                        .filePath(name);
        if (!QFileInfo::exists(destination))
            QFile::rename(source, destination);
    }

    // Removes the folders that the moves left empty, the old folder last; rmdir refuses any
    // folder that still holds something.
    QDirIterator folders(legacyFolder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList emptied;
    while (folders.hasNext())
        emptied.prepend(folders.next());
    for (const QString &folder : emptied)
        QDir().rmdir(folder);
    QDir().rmdir(legacyFolder);
}
