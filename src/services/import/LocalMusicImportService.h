#pragma once

#include "models/Song.h"
#include "services/import/CoverFileCache.h"
#include "services/import/ImportedSongIndex.h"
#include "services/import/TagExtractor.h"
#include "services/library/SongSource.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>

class QThreadPool;

// The import store: the songs the user brought into the application's own storage.
//
// Files are copied into the documents folder under the digest of their name, "_" and the name;
// their tags, cover and lyrics are read (TagExtractor) and the songs are kept in "index.json" with
// per-song cover and lyrics files in the metadata folder "LocalMusic" of the application-support
// folder (ImportedSongIndex). A rescan brings the list in line with the documents folder, where
// the user may also drop audio files by hand.
//
// Threads: every published property and the song list belong to the main thread. Copies and tag
// reading run on the thread pool and hand their results back to the main thread, so an import of
// large files never freezes the window; the index is written on the main thread at the end of an
// import or rescan, and during a long one every few hundred songs or seconds, so a crash loses
// little. Imports, single-file additions, rescans, deletions and clearing form one queue: one runs
// at a time and the next waits for it, and a song id already in the list is never appended twice
// (nor are its side files written over: a file of a listed song's name is refused before its tags
// are read). An import that finds its copy already made lists the song when the list lacks it.
// `isImporting` is true while any of them runs. A folder import asked for while another folder
// import is running or waiting, and a rescan asked for while another rescan is running or
// waiting, do nothing.
//
// Covers: a song read from the index, or imported, carries the address of its cover file and no
// bytes; artworkData() and getArtwork() read the file when first asked (bounded cache).
class LocalMusicImportService : public QObject, public SongSource
{
    Q_OBJECT
    Q_PROPERTY(QList<Song> importedSongs READ importedSongs NOTIFY importedSongsChanged)
    Q_PROPERTY(bool isImporting READ isImporting NOTIFY isImportingChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    // The last failure of a single-file import, for the user; empty when there was none.
    Q_PROPERTY(QString importError READ importError NOTIFY importErrorChanged)
    // When the last folder import or rescan ended; invalid when none has.
    Q_PROPERTY(QDateTime lastScanDate READ lastScanDate NOTIFY lastScanDateChanged)
    Q_PROPERTY(qint64 newSongsFound READ newSongsFound NOTIFY newSongsFoundChanged)
    // 0 to 1.
    Q_PROPERTY(double importProgress READ importProgress NOTIFY importProgressChanged)
    Q_PROPERTY(QString importProgressText READ importProgressText NOTIFY importProgressTextChanged)

public:
    // When the constructor's reading of "index.json" ends: inside the constructor, songs and files
    // checked, or later, in two steps on the pool, so a window can show before a large index is
    // in. Until the songs are in the list is empty; they arrive as stored, with
    // importedSongsChanged, then indexLoaded. Their files are checked next, and only a change
    // (an audio file gone, a cover found elsewhere) is published again. Imports and rescans wait
    // in the queue until the check is done.
    enum class IndexLoading { Now, InBackground };

    // Creates the folders it needs, takes over a legacy store, reads the index. The pool runs
    // copies and tag reading; tests may pass their own.
    LocalMusicImportService(const QString &documentsDirectory, const QString &applicationSupportDirectory,
                            QThreadPool *pool = nullptr, QObject *parent = nullptr,
                            IndexLoading indexLoading = IndexLoading::Now);
    ~LocalMusicImportService() override;

    // The application's store in the folders of AppPaths (app/AppServices makes it); it reads its
    // index in the background.
    static LocalMusicImportService &shared();

    // Lower-case extensions of audio files, in their fixed order.
    static const QStringList &supportedExtensions();
    // MIME types for the file pickers.
    static const QStringList &supportedTypes();

    const QString &documentsDirectory() const { return m_documentsDirectory; }
    // Where the audio copies lie: the documents folder itself.
    const QString &musicDirectory() const { return m_documentsDirectory; }
    const QString &metadataDirectory() const { return m_metadataDirectory; }

    // The stored songs are listed (their files may still be under check).
    bool isIndexLoaded() const { return m_indexState != IndexState::Reading; }
    // Waits for the index read in the background and lists its songs now, unless they are in
    // already; the window calls it before its first frame, so a large library is listed in that
    // frame rather than after it. The check of their files then waits for checkIndexedFiles(),
    // which the window calls once its first frame is on screen. Main thread.
    void waitForIndex();
    // Starts the check of the listed songs' files on the pool, unless it has started; a reading
    // nobody waited for starts it by itself.
    void checkIndexedFiles();
    const QList<Song> &importedSongs() const { return m_importedSongs; }
    QList<Song> songs() const override { return m_importedSongs; }
    bool isImporting() const { return m_isImporting; }
    bool isScanning() const { return m_isScanning; }
    const QString &importError() const { return m_importError; }
    const QDateTime &lastScanDate() const { return m_lastScanDate; }
    qint64 newSongsFound() const { return m_newSongsFound; }
    double importProgress() const { return m_importProgress; }
    const QString &importProgressText() const { return m_importProgressText; }

    // Imports every audio file under the folder, at any depth.
    QFuture<void> importFromFolder(const QUrl &folder);
    // The file's song, or nothing when it vanished, its copy failed or its song is listed already.
    QFuture<std::optional<Song>> importFile(const QUrl &file);
    // The songs the files gave, in order; the index is written once, at the end.
    QFuture<QList<Song>> importFiles(const QList<QUrl> &files);
    // Starts a rescan of the documents folder and returns at once.
    void rescan();
    // Adds one file that already lies in the store, its title made from originalName.
    QFuture<std::optional<Song>> extractMetadataAndSave(const QUrl &file, const QString &originalName);

    // The song's cover bytes: its own, else those of its cover file.
    std::optional<QByteArray> artworkData(const Song &song);
    std::optional<QImage> getArtwork(const Song &song);
    // Embedded lyrics when not empty, else the song's lyrics file.
    std::optional<QString> getLyrics(const Song &song) const;
    // Deletes the audio file and drops the song; its cover and lyrics files stay. Waits for the
    // import or rescan running, as clearing does.
    QFuture<void> deleteSong(const Song &song);
    // Total size of the audio files in the documents folder, as display text.
    QString getImportedMusicSize() const;
    // Deletes every audio file of the documents folder and the metadata folder, and empties the list.
    QFuture<void> clearAllImportedMusic();
    // The song whose file is at the URL's path, else the song with the id.
    std::optional<Song> findImportedSong(const QUrl &url, const std::optional<QString> &songId) const;
    std::optional<QUrl> artworkFileURL(const QString &songId) const;

    // How often a long import writes the index on its way: after this many new songs, or this
    // long after the last write, whichever comes first.
    void setIndexSaveInterval(int songs, std::chrono::milliseconds time);

signals:
    void importedSongsChanged();
    void isImportingChanged();
    void isScanningChanged();
    void importErrorChanged();
    void lastScanDateChanged();
    void newSongsFoundChanged();
    void importProgressChanged();
    void importProgressTextChanged();
    // Once, when the stored index has been read (also when there was none).
    void indexLoaded();

private:
    using Operation = std::function<void(std::function<void()> done)>;
    struct FileImportOutcome;

    void setImportedSongs(const QList<Song> &songs);
    void setIsImporting(bool value);
    void setIsScanning(bool value);
    void setImportError(const QString &value);
    void setLastScanDate(const QDateTime &value);
    void setNewSongsFound(qint64 value);
    void setImportProgress(double value);
    void setImportProgressText(const QString &value);

    // The songs of the index, as read.
    void listIndex(const ImportedSongIndex::LoadResult &read);
    // After the check: its changes (songs when the list changed), the migrated ids written, then
    // the queue may run.
    void finishIndexCheck(const std::optional<QList<Song>> &checked);
    // Lists the songs of the background reading once it is done, the first time only.
    void takeReadIndex(bool holdCheck);
    void rebuildIndexFromFiles();
    bool saveImportedSongsIndex();
    // Writes the index when enough songs or time have gathered since the last write.
    void saveIndexIfDue();
    // Appends unless the id is listed already; false then.
    bool appendSong(const Song &song);
    bool containsSongId(const QString &id) const { return m_songIds.contains(id); }

    void enqueue(Operation operation);
    void runNextOperation();
    // Runs work on the pool and then, on the main thread, hands its result on.
    template <typename Work, typename Then>
    void inBackground(Work work, Then then);

    void importFolderFiles(const QStringList &files, qsizetype index, qint64 added, qint64 skipped,
                           std::function<void()> finish);
    void importOneFile(const QUrl &file, bool saveIndex, std::function<void(std::optional<Song>)> then);
    void importFileList(const QList<QUrl> &files, qsizetype index, QList<Song> imported,
                        std::function<void(QList<Song>)> then);
    void scanSandbox(std::function<void()> done);
    void removeSong(const Song &song);
    void removeEverything();
    void addScannedFiles(const QStringList &files, qsizetype index, qint64 dropped, std::function<void()> finish);

    QString m_documentsDirectory;
    QString m_metadataDirectory;
    QThreadPool *m_pool;
    ImportedSongIndex m_index;
    TagExtractor m_extractor;
    CoverFileCache m_covers;

    // Main thread only.
    enum class IndexState { Reading, Listed, Checking, Checked };
    IndexState m_indexState = IndexState::Reading;
    // The background reading of the index; none when it was read in the constructor.
    QFuture<ImportedSongIndex::LoadResult> m_indexReading;
    // What the check and its end need of the reading (its songs are in the list).
    ImportedSongIndex::LoadResult m_readIndex;
    QList<Song> m_importedSongs;
    QSet<QString> m_songIds;
    bool m_isImporting = false;
    bool m_isScanning = false;
    QString m_importError;
    QDateTime m_lastScanDate;
    qint64 m_newSongsFound = 0;
    double m_importProgress = 0;
    QString m_importProgressText;

    int m_indexSaveEverySongs = 200;
    std::chrono::milliseconds m_indexSaveEveryTime{5000};
    int m_songsSinceIndexSave = 0;
    QElapsedTimer m_sinceIndexSave;

    // Written by the main thread and the pool.
    std::atomic<int> m_tasksInFlight = 0;

    std::deque<Operation> m_pendingOperations;
    bool m_operationRunning = false;
    int m_folderImportsQueued = 0;
    bool m_rescanQueued = false;
};
