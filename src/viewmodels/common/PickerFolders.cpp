/*
 * Chooses where pickers open and records each local pick in the defaults store. startFolder()
 * reads the stored folder on every call, so remember() only writes it and emits startFolderChanged
 * for bindings to read it again.
 */
#include "viewmodels/common/PickerFolders.h"

#include "platform/DefaultsStore.h"
#include "platform/SharedInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QJSEngine>

namespace {

const QString folderKey = QStringLiteral("pickerFolder");

} // namespace

PickerFolders::PickerFolders(DefaultsStore &defaults, QString musicDirectory, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_musicDirectory(std::move(musicDirectory))
{
}

PickerFolders &PickerFolders::shared()
{
    return SharedInstance<PickerFolders>::current();
}

PickerFolders *PickerFolders::create(QQmlEngine *, QJSEngine *)
{
    PickerFolders *folders = &shared();
    // CppOwnership stops the QML engine from deleting the shared instance.
    QJSEngine::setObjectOwnership(folders, QJSEngine::CppOwnership);
    return folders;
}

QUrl PickerFolders::startFolder() const
{
    // The stored folder is tried first, then the music folder. An empty or no-longer-existing
    // directory falls through to the next one without being cleared from the store.
    for (const QString &candidate : {m_defaults.stringValue(folderKey).value_or(QString()), m_musicDirectory})
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir())
            return QUrl::fromLocalFile(candidate);
    return QUrl::fromLocalFile(QDir::homePath());
}

void PickerFolders::rememberFile(const QUrl &file)
{
    if (file.isLocalFile())
        remember(QFileInfo(file.toLocalFile()).absolutePath());
}

void PickerFolders::rememberFolder(const QUrl &folder)
{
    // cleanPath drops a trailing slash first, so "/music/rock/" becomes "/music/rock" and
    // absolutePath() then gives its parent "/music".
    if (folder.isLocalFile())
        remember(QFileInfo(QDir::cleanPath(folder.toLocalFile())).absolutePath());
}

void PickerFolders::remember(const QString &folder)
{
    m_defaults.setValue(folderKey, folder);
    emit startFolderChanged();
}
