/*
 * Builds the audio picker's name filter from the extensions the import service supports, and logs
 * how many files a pick returned.
 */
#include "viewmodels/common/ImportPickerFilters.h"

#include "platform/LogCategories.h"
#include "services/import/LocalMusicImportService.h"

#include <QStringList>

QString ImportPickerFilters::audioNameFilter()
{
    QStringList patterns;
    for (const QString &extension : LocalMusicImportService::supportedExtensions())
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    return QStringLiteral("音频文件 (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

void ImportPickerFilters::announcePickedFiles(int count)
{
    // noquote keeps the message free of the quotes QDebug would add.
    qCInfo(lcUi).noquote() << QStringLiteral("🎵 DocumentPicker 选择了 ") + QString::number(count) + QStringLiteral(" 个文件");
}
