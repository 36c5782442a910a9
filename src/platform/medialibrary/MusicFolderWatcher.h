#pragma once

#include <QObject>
#include <QStringList>
#include <QThread>

#include <functional>

class QFileSystemWatcher;

// Watches the folders of the music folder for files that come, go or change, from a thread of its
// own: the kernel is asked to watch each folder there, one at a time, and a library of 4,000
// folders took the main thread some 40 ms of processor time to set up.
//
// Made, told what to watch and destroyed on one thread (the main thread); changed() and the
// answer to watch() reach that thread through its event loop.
class MusicFolderWatcher : public QObject
{
    Q_OBJECT

public:
    explicit MusicFolderWatcher(QObject *parent = nullptr);
    ~MusicFolderWatcher() override;

    // From now on exactly these folders are watched: those no longer listed are let go. Returns at
    // once; the watches are set up on the watching thread, then watching is called here (not
    // once this object is gone).
    void watch(const QStringList &folders, std::function<void()> watching);

signals:
    // Something changed in a watched folder.
    void changed();

private:
    QThread m_thread;
    // Lives on m_thread, which deletes it when it ends.
    QFileSystemWatcher *m_watcher;
};
