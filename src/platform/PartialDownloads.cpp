#include "platform/PartialDownloads.h"

#include <QDir>
#include <QFile>

void PartialDownloads::removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    const QStringList leftovers = dir.entryList({QLatin1Char('*') + QLatin1String(kSuffix)},
                                                QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &name : leftovers)
        QFile::remove(dir.filePath(name));
}
