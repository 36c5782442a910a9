#include "platform/AudioFileSearch.h"

#include "platform/SupportedAudioFormats.h"

#include <QDirIterator>

QStringList AudioFileSearch::findAudioFiles(const QString &folder)
{
    QStringList files;
    QDirIterator entries(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        if (SupportedAudioFormats::isAudioFileName(entries.fileName()))
            files.append(path);
    }
    return files;
}
