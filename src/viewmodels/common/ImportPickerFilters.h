#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the audio file picker needs from the import store: the name filter of the extensions the
// store accepts (lower and upper case, as the desktop's pickers compare names exactly), and the
// console line a pick writes.
class ImportPickerFilters : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString audioNameFilter READ audioNameFilter CONSTANT)

public:
    using QObject::QObject;

    // "音频文件 (*.mp3 *.MP3 *.m4a …)".
    static QString audioNameFilter();
    // "🎵 DocumentPicker 选择了 <count> 个文件".
    Q_INVOKABLE static void announcePickedFiles(int count);
};
