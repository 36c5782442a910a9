#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class DefaultsStore;
class QJSEngine;
class QQmlEngine;

// Where the desktop's file and folder pickers open: in the folder the last pick came from while
// it still exists, else in the user's music folder, else in the home folder. The folder is kept
// in the defaults store ("pickerFolder") across runs. Main thread.
class PickerFolders : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QUrl startFolder READ startFolder NOTIFY startFolderChanged)

public:
    // musicDirectory: the user's music folder, tried before home when no pick is remembered.
    PickerFolders(DefaultsStore &defaults, QString musicDirectory, QObject *parent = nullptr);
    static PickerFolders &shared();
    static PickerFolders *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    QUrl startFolder() const;
    // A pick was made: a file's folder, or the picked folder's own parent (so the next picker
    // shows it among its neighbours), is where the next picker opens. A non-local address
    // changes nothing.
    Q_INVOKABLE void rememberFile(const QUrl &file);
    Q_INVOKABLE void rememberFolder(const QUrl &folder);

signals:
    void startFolderChanged();

private:
    void remember(const QString &folder);

    DefaultsStore &m_defaults;
    QString m_musicDirectory;
};
