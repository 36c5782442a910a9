#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The application's own caches folder, measured and emptied as a whole.
//
// Emptying deletes whatever lies inside, so it refuses a folder it cannot be sure is ours: the
// path must be absolute and not empty, must not be the root, the home folder or any other folder
// the guard forbids (the desktop's shared cache root), must end in the application's own folder
// name, and must not itself be a symbolic link. Inside, a symbolic link is removed as a link and
// never followed, so nothing outside the folder is ever touched or counted. The folder itself
// stays (empty). Both walks may run on any thread; they read nothing but the file system.
class CacheFolder
{
public:
    struct Guard
    {
        // The last component the path must have.
        QString ownFolderName;
        // Folders the path may never be, beside the root and the home folder.
        QStringList forbiddenFolders;
    };

    CacheFolder(QString path, Guard guard);

    // The caches folder of AppPaths, guarded against the home folder and the shared cache root.
    static CacheFolder applicationCaches();

    const QString &path() const { return m_path; }

    // Why the folder may not be emptied, in Chinese; nothing when it may.
    std::optional<QString> refusal() const;
    // Bytes of the regular files inside, at any depth; 0 for a missing or refused folder.
    qint64 totalSize() const;
    // Removes everything inside; false when refused or when something could not be removed.
    bool clearContents() const;

    // The size as the screens show it.
    static QString formattedSize(qint64 bytes);

private:
    QString m_path;
    Guard m_guard;
};
