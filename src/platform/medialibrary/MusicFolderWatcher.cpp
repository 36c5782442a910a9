#include "platform/medialibrary/MusicFolderWatcher.h"

#include <QFileSystemWatcher>
#include <QSet>

MusicFolderWatcher::MusicFolderWatcher(QObject *parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher)
{
    m_thread.setObjectName(QStringLiteral("music folder watch"));
    m_watcher->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_watcher, &QObject::deleteLater);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &MusicFolderWatcher::changed);
    m_thread.start();
}

MusicFolderWatcher::~MusicFolderWatcher()
{
    m_thread.quit();
    m_thread.wait();
}

void MusicFolderWatcher::watch(const QStringList &folders, std::function<void()> watching)
{
    // This object outlives the work on the watching thread: its end waits for that thread.
    QMetaObject::invokeMethod(
        m_watcher,
        [this, watcher = m_watcher, folders, watching = std::move(watching)] {
            // Only the difference to what is watched goes to the watcher, which looks through all
            // it watches for each path it is given.
            const QSet<QString> wanted(folders.begin(), folders.end());
            QStringList gone;
            for (const QString &folder : watcher->directories()) {
                if (!wanted.contains(folder))
                    gone.append(folder);
            }
            if (!gone.isEmpty())
                watcher->removePaths(gone);
            const QStringList watched = watcher->directories();
            const QSet<QString> present(watched.begin(), watched.end());
            QStringList added;
            for (const QString &folder : folders) {
                if (!present.contains(folder))
                    added.append(folder);
            }
            // Folders beyond the system's limit of watches are left unwatched; the next start still
            // checks them.
            if (!added.isEmpty())
                watcher->addPaths(added);
            QMetaObject::invokeMethod(this, watching, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
