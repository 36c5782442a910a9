#pragma once

#include "platform/medialibrary/IndexedMusicFile.h"
#include "platform/medialibrary/MusicFolderCheck.h"
#include "platform/medialibrary/MusicLibraryContents.h"

#include <QFuture>

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class MusicFolderWatcher;
class QThreadPool;

// The read-only index of the user's music folder that stands in for a phone's system music
// library. Access is "authorized" when the folder can be read and "denied" otherwise; asking
// again looks again.
//
// What the folder held is kept in an index file (MusicFolderIndex) between runs: loadIndex()
// hands it out without reading a single tag, and scan() then checks the folder against what is
// known (the index, or the last scan): it lists the audio files at any depth (hidden ones left
// out), reads the tags of new files and of files whose size or modification time changed, drops
// the files that are gone, and writes the index again when anything changed. Tags are read on the
// thread pool, several files at once, and the contents are grouped there too; the main thread
// only receives the finished contents. Files of the folder are only ever read.
//
// A folder that cannot be reached when a check starts or ends (a disk or network share not
// mounted, or unmounted meanwhile) says nothing about its files: the check reports it, keeps what
// was known and leaves the index as it is, so the check after the folder is back reads only what
// changed. A folder that was a mount point when it was last checked (the index records it) and
// has nothing mounted on it now counts as out of reach too: what is left there is the empty
// mount point, not the library. watchForReturn() then looks for the folder now and then and
// announces its return as a change (folderChanged): unmounting and mounting make no sound in the
// folders that are watched.
//
// While the program runs, the folders the last scan listed are watched: a file added, removed,
// renamed or touched there is announced once things have been quiet for a moment
// (folderChanged), so the owner can scan again. A tag rewritten in place without a new file is
// seen at the next start. Main thread.
class SystemMusicLibrary : public QObject
{
    Q_OBJECT

public:
    enum class AuthorizationStatus {
        notDetermined = 0, // never asked
        denied = 1,        // the folder is missing or cannot be read
        restricted = 2,    // not used on the desktop
        authorized = 3,    // the folder can be read
    };
    Q_ENUM(AuthorizationStatus)

    // What a check found.
    using CheckOutcome = MusicFolderCheck::Outcome;
    using CheckDone = std::function<void(const MusicLibraryContents &, CheckOutcome)>;
    using CheckProgress = std::function<void(qsizetype read, qsizetype toRead)>;

    // Makes the record of one audio file, or nothing when it cannot be opened as audio. Called on
    // the pool's threads, several at once.
    using ItemReader = std::function<std::optional<MediaItem>(const QString &absolutePath)>;

    struct Setup
    {
        // Where the index is kept; empty keeps none (every scan of a new object reads every file).
        QString indexFile;
        // The pool that lists and reads; the global one when null.
        QThreadPool *pool = nullptr;
        // MusicFolderItemReader::read when empty.
        ItemReader readItem;
        // How long the watched folders must stay quiet before folderChanged: a copy of an album
        // is one announcement, not one per file.
        std::chrono::milliseconds settleTime{1500};
        // How often a folder out of reach is looked for (watchForReturn).
        std::chrono::milliseconds returnCheckInterval{5000};
        // MusicFolderMount::isMounted when empty.
        MusicFolderCheck::MountCheck isMounted;
    };

    // No kept index, the global pool, the tag reader.
    explicit SystemMusicLibrary(QString musicFolder);
    SystemMusicLibrary(QString musicFolder, Setup setup, QObject *parent = nullptr);
    ~SystemMusicLibrary() override;

    // The application's library (app/AppServices makes it).
    static SystemMusicLibrary &shared();

    const QString &musicFolder() const { return m_musicFolder; }

    AuthorizationStatus authorizationStatus() const;
    // Looks at the folder on the thread pool and reports the status once, on the main thread.
    void requestAuthorization(std::function<void(AuthorizationStatus)> reply);
    // Whether an index is kept on disk (usable or not: loadIndex() tells).
    bool hasKeptIndex() const;
    // Reads the kept index on the pool and hands its contents to done on the main thread; nothing
    // when there is no usable index (none yet, another folder's, or a damaged one, which is set
    // aside). What it held becomes what the next scan compares with.
    void loadIndex(std::function<void(const std::optional<MusicLibraryContents> &)> done);
    // Checks the folder and hands the contents to done on the main thread, with whether they
    // differ from what was known before (empty contents when the folder could not be reached),
    // once the folders it found are watched (MusicFolderWatcher): a change from then on is heard.
    // Files that cannot be opened as audio and folders under it that cannot be listed are left
    // out; the console's summary line counts them beside the songs.
    // progress, when given, hears on the main thread how many of the files that need reading (new
    // or changed ones; every file on a first scan) have been read: once with none read when the
    // folder has been listed, then as batches of files are read.
    void scan(CheckDone done, CheckProgress progress = {});
    // Looks at the folder on the pool every return-check interval until it can be read, then
    // announces folderChanged once.
    void watchForReturn();

signals:
    // Something changed in a watched folder, and it has been quiet since for the settle time; or
    // a folder out of reach can be read again.
    void folderChanged();

private:
    // The steps of a check, each started by the one before (the work itself is MusicFolderCheck's):
    // plan lists the folder on the pool and compares it with what is known; read reads the tags
    // of the new and changed files on the pool, several batches at once, and reports progress;
    // gather puts the records together and writes the index on the pool; finish keeps, on the
    // main thread, what the next check compares with, watches the folders and tells the caller.
    void plan(CheckDone done, CheckProgress progress);
    void read(const std::shared_ptr<MusicFolderCheck::Plan> &plan, CheckDone done, CheckProgress progress);
    void gather(const std::shared_ptr<MusicFolderCheck::Plan> &plan, const QFuture<MusicFolderCheck::ReadBatch> &read,
                CheckDone done);
    void finish(MusicFolderCheck::Result result, CheckDone done);
    std::optional<MusicFolderIndex> keptIndex() const;
    MusicFolderCheck::Place place() const;

    QString m_musicFolder;
    QString m_indexFile;
    QThreadPool *m_pool;
    ItemReader m_readItem;
    MusicFolderCheck::MountCheck m_isMounted;
    // Main thread only: the folder was a mount point when the index or the last check saw it.
    bool m_wasMountPoint = false;
    // Main thread only: whether the index on disk holds exactly the files as the index or the
    // last scan found them, and those files while it does not (or until the first check after
    // loading the index takes them). Twenty thousand records are not worth keeping twice.
    QList<IndexedMusicFile> m_known;
    bool m_indexCurrent = false;
    MusicFolderWatcher *m_watcher;
    QTimer m_settle;
    QTimer m_returnCheck;
};
