/*
 * Imports audio files into the documents folder and keeps the list of imported songs together with
 * its index file. Every change to the list goes through one queue of operations (imports, rescans,
 * deletes and clearing), and they run one at a time. Each operation calls its done callback to
 * start the next one. The queue opens only after the index has been read and its files checked,
 * moving through the states Reading, Listed, Checking and Checked. Blocking work (copying, tag
 * reading and directory searches) runs on the pool through inBackground, and the result is
 * delivered back to the service. Added songs pass through appendSong, which refuses duplicate ids,
 * and the index is then written either at once or when saveIndexIfDue finds a write is due.
 */
#include "services/import/LocalMusicImportService.h"

#include "models/ByteCountText.h"
#include "models/SupportedAudioFormats.h"
#include "platform/images/EncodedImage.h"
#include "platform/AppPaths.h"
#include "platform/AudioFileSearch.h"
#include "platform/LogCategories.h"
#include "platform/PoolTask.h"
#include "platform/SharedInstance.h"
#include "platform/StoredFileWriter.h"
#include "platform/UserNotices.h"
#include "services/import/ImportedFileNames.h"
#include "services/import/LegacyImportMigration.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QStringDecoder>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

namespace {

// Makes the path absolute against the working directory and removes ".", ".." and doubled
// separators. scanSandbox compares song paths built from these folders as exact strings, so they
// must all be built the same way.
QString absoluteClean(const QString &path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

// Copies through StoredFileWriter, so a failed or interrupted copy (full disk, read-only folder)
// leaves no half file behind. Empty on success, else the reason, in Chinese.
QString copyFile(const QString &source, const QString &destination)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取文件");
    StoredFileWriter output(destination, QStringLiteral("导入的歌曲"));
    if (!output.open())
        return output.failureText();
    // Reads in chunks of 1 MiB (1 << 20 bytes), so a large audio file is never held whole in
    // memory. An empty read ends the loop both at end of file and on a read error, and the check
    // after the loop tells the two apart.
    QByteArray chunk;
    while (!(chunk = input.read(1 << 20)).isEmpty()) {
        // A failed write returns its reason without committing the copy.
        if (!output.write(chunk))
            return output.failureText();
    }
    // Without this check a read error would look like end of file, and a truncated copy would be
    // committed.
    if (input.error() != QFileDevice::NoError) {
        output.cancel();
        return QStringLiteral("无法读取文件");
    }
    // Callers treat an empty string as success and test it with isEmpty.
    return output.commit() ? QString() : output.failureText();
}

// The promise is shared because the queued operation and its callbacks are copied, and all of them
// must fulfil the same promise. start puts the future into the running state before the caller
// receives it.
template <typename T>
std::shared_ptr<QPromise<T>> startedPromise()
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    return promise;
}

// The result is added before finish, so anyone waiting on the future sees the value together with
// completion.
template <typename T>
void fulfil(QPromise<T> &promise, T value)
{
    promise.addResult(std::move(value));
    promise.finish();
}

} // namespace

// What the pool reports back about one picked file.
struct LocalMusicImportService::FileImportOutcome
{
    // SourceMissing and CopyFailed never carry a song. CopyExisted and Copied carry one whenever
    // the tags were read. Copied is the default, so only the other outcomes set kind.
    enum class Kind { SourceMissing, CopyExisted, CopyFailed, Copied };
    Kind kind = Kind::Copied;
    // This holds the copyFile result, which is empty except for CopyFailed.
    QString error;
    std::optional<Song> song;
};

LocalMusicImportService::LocalMusicImportService(const QString &documentsDirectory,
                                                 const QString &applicationSupportDirectory, QThreadPool *pool,
                                                 QObject *parent, IndexLoading indexLoading)
    : QObject(parent)
    , m_documentsDirectory(absoluteClean(documentsDirectory))
    , m_metadataDirectory(absoluteClean(QDir(applicationSupportDirectory).filePath(QStringLiteral("LocalMusic"))))
    , m_pool(pool ? pool : QThreadPool::globalInstance())
    , m_index(m_metadataDirectory)
    , m_extractor(m_metadataDirectory)
{
    // The documents folder is ours on the desktop, so it is made here too.
    QDir().mkpath(m_documentsDirectory);
    // The migration runs before any reading. An index moved out of the old folder into the
    // metadata folder is therefore the one read below.
    QDir().mkpath(m_metadataDirectory);
    LegacyImportMigration::migrateLegacyImportedMusicIfNeeded(m_documentsDirectory, m_metadataDirectory);
    // With Now, load reads the index and checks its files on the constructing thread.
    // finishIndexCheck then gets nullopt because the list is already checked, and the queue is
    // open before the constructor returns.
    if (indexLoading == IndexLoading::Now) {
        listIndex(m_index.load());
        finishIndexCheck(std::nullopt);
        return;
    }
    // Nothing else touches the index until it is in: imports and rescans wait in the queue.
    ++m_tasksInFlight;
    m_indexReading = QtConcurrent::run(m_pool, [this] {
        ImportedSongIndex::LoadResult read = m_index.read();
        --m_tasksInFlight;
        return read;
    });
    // The watcher is a child of the service and deletes itself once it has delivered.
    // takeReadIndex(false) lists the songs and then starts the background file check.
    auto *watcher = new QFutureWatcher<ImportedSongIndex::LoadResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        takeReadIndex(false);
    });
    watcher->setFuture(m_indexReading);
}

// A task still running would post its result to a destroyed object: wait for it. Results already
// posted are dropped with the object's pending events.
LocalMusicImportService::~LocalMusicImportService()
{
    // This spins while yielding until every counted task has decremented the counter.
    while (m_tasksInFlight.load() > 0)
        QThread::yieldCurrentThread();
}

LocalMusicImportService &LocalMusicImportService::shared()
{
    return SharedInstance<LocalMusicImportService>::current();
}

const QStringList &LocalMusicImportService::supportedExtensions()
{
    return SupportedAudioFormats::extensions();
}

const QStringList &LocalMusicImportService::supportedTypes()
{
    return SupportedAudioFormats::mimeTypes();
}

// Replaces the list and rebuilds m_songIds from it, so the id set always matches the list. The
// signal is emitted even when nothing changed.
void LocalMusicImportService::setImportedSongs(const QList<Song> &songs)
{
    m_importedSongs = songs;
    m_songIds.clear();
    for (const Song &song : m_importedSongs)
        m_songIds.insert(song.id());
    emit importedSongsChanged();
}

// Each setter in this group stores its value and emits every time, even when the value is
// unchanged.
void LocalMusicImportService::setIsImporting(bool value)
{
    m_isImporting = value;
    emit isImportingChanged();
}

void LocalMusicImportService::setIsScanning(bool value)
{
    m_isScanning = value;
    emit isScanningChanged();
}

void LocalMusicImportService::setImportError(const QString &value)
{
    m_importError = value;
    emit importErrorChanged();
}

void LocalMusicImportService::setLastScanDate(const QDateTime &value)
{
    m_lastScanDate = value;
    emit lastScanDateChanged();
}

void LocalMusicImportService::setNewSongsFound(qint64 value)
{
    m_newSongsFound = value;
    emit newSongsFoundChanged();
}

void LocalMusicImportService::setImportProgress(double value)
{
    m_importProgress = value;
    emit importProgressChanged();
}

void LocalMusicImportService::setImportProgressText(const QString &value)
{
    m_importProgressText = value;
    emit importProgressTextChanged();
}

// A duplicate id is refused, so importing the same picked name again or scanning the same copy
// adds no second entry. Callers use the false result to count skips and to skip index writes.
bool LocalMusicImportService::appendSong(const Song &song)
{
    if (containsSongId(song.id()))
        return false;
    m_importedSongs.append(song);
    m_songIds.insert(song.id());
    emit importedSongsChanged();
    return true;
}

// The migration flag, the damage flag and the former ids are kept for finishIndexCheck. When
// read.songs is absent (no index, or a damaged one), the list stays as it is.
void LocalMusicImportService::listIndex(const ImportedSongIndex::LoadResult &read)
{
    if (read.songs)
        setImportedSongs(*read.songs);
    m_readIndex = read;
    // The songs are in the list now: the reading need not hold them too.
    m_readIndex.songs.reset();
    m_indexState = IndexState::Listed;
    emit indexLoaded();
}

// With holdCheck set, the songs are listed but no file check is started here. The watcher's later
// call then returns early, because the state is no longer Reading.
void LocalMusicImportService::waitForIndex()
{
    // A reading not yet started is run here, on the waiting thread, rather than queued behind the
    // pool's other work.
    m_indexReading.waitForFinished();
    takeReadIndex(true);
}

// Only the first caller takes the result, whether that is waitForIndex or the watcher; the state
// check makes any later call do nothing. The isValid test covers a service built with
// IndexLoading::Now, which never starts the future.
void LocalMusicImportService::takeReadIndex(bool holdCheck)
{
    if (m_indexState != IndexState::Reading || !m_indexReading.isValid())
        return;
    listIndex(m_indexReading.takeResult());
    if (!holdCheck)
        checkIndexedFiles();
}

// The task gets its own copies of the index, the list and the former ids. While the state is
// Checking, enqueue starts no operation, so nothing can change the list that the check's result
// later replaces. A nullopt result means checkFiles changed nothing.
void LocalMusicImportService::checkIndexedFiles()
{
    if (m_indexState != IndexState::Listed)
        return;
    m_indexState = IndexState::Checking;
    inBackground(
        [index = m_index, songs = m_importedSongs, formerIds = m_readIndex.formerIds]() mutable {
            return index.checkFiles(songs, formerIds) ? std::optional<QList<Song>>(std::move(songs)) : std::nullopt;
        },
        [this](const std::optional<QList<Song>> &checked) { finishIndexCheck(checked); });
}

void LocalMusicImportService::finishIndexCheck(const std::optional<QList<Song>> &checked)
{
    if (checked)
        setImportedSongs(*checked);
    // Migrated ids are written back after the checked list is in place, so the written index also
    // leaves out songs whose audio file is gone and records the covers that were found.
    if (m_readIndex.idsMigrated && saveImportedSongsIndex())
        qCInfo(lcImport).noquote() << QStringLiteral("💾 已保存迁移后的歌曲索引");
    qCInfo(lcImport).noquote() << QStringLiteral("📂 本地音乐: 从缓存加载 %1 首歌曲").arg(m_importedSongs.size());
    // Checked is set before the rebuild is enqueued, so enqueue can start it at once. m_readIndex
    // is cleared only after its damaged flag has been used.
    m_indexState = IndexState::Checked;
    if (m_readIndex.damaged)
        rebuildIndexFromFiles();
    m_readIndex = {};
    // Operations queued during reading and checking start here, unless the rebuild above is
    // already running.
    if (!m_operationRunning && !m_pendingOperations.empty())
        runNextOperation();
}

// The copies still lie in the documents folder: a damaged index costs a rescan, not the library.
void LocalMusicImportService::rebuildIndexFromFiles()
{
    // The rebuild waits its turn in the queue. The notice counts the whole list after the scan,
    // including songs that were listed before it.
    enqueue([this](std::function<void()> done) {
        scanSandbox([this, done] {
            UserNotices::shared().post(
                QStringLiteral("歌曲索引已损坏，已根据音乐文件恢复 %1 首歌曲").arg(m_importedSongs.size()));
            done();
        });
    });
}

// The counter and the timer restart only after a successful write. After a failed write,
// saveIndexIfDue therefore tries again on each following song.
bool LocalMusicImportService::saveImportedSongsIndex()
{
    const bool saved = m_index.save(m_importedSongs);
    if (saved) {
        m_songsSinceIndexSave = 0;
        m_sinceIndexSave.start();
    }
    return saved;
}

// These are the thresholds used by saveIndexIfDue. With a song count of 1 or less, the index is
// written after every song.
void LocalMusicImportService::setIndexSaveInterval(int songs, std::chrono::milliseconds time)
{
    m_indexSaveEverySongs = songs;
    m_indexSaveEveryTime = time;
}

// A write happens when either the song count or the elapsed time reaches its threshold. For
// example, with 20 songs and 5 s, the 20th song added within 5 s triggers a write, and so does any
// song added after 5 s have passed. The timer starts on the first call if the index was never
// saved.
void LocalMusicImportService::saveIndexIfDue()
{
    ++m_songsSinceIndexSave;
    if (!m_sinceIndexSave.isValid())
        m_sinceIndexSave.start();
    if (m_songsSinceIndexSave >= m_indexSaveEverySongs || m_sinceIndexSave.elapsed() >= m_indexSaveEveryTime.count())
        saveImportedSongsIndex();
}

// An operation starts here only when the index is Checked and nothing else is running. Otherwise
// it waits until finishIndexCheck or the running operation's done starts it.
void LocalMusicImportService::enqueue(Operation operation)
{
    m_pendingOperations.push_back(std::move(operation));
    if (!m_operationRunning && m_indexState == IndexState::Checked)
        runNextOperation();
}

// The operation is taken off the queue before it is called, so it may enqueue more work.
// isImporting stays true across back-to-back operations and drops only when the queue is empty. An
// operation that never calls done stalls the queue.
void LocalMusicImportService::runNextOperation()
{
    if (m_pendingOperations.empty()) {
        m_operationRunning = false;
        setIsImporting(false);
        return;
    }
    m_operationRunning = true;
    if (!m_isImporting)
        setIsImporting(true);
    Operation operation = std::move(m_pendingOperations.front());
    m_pendingOperations.pop_front();
    operation([this] { runNextOperation(); });
}

// work runs on m_pool, and then receives its result through PoolTask with the service as context.
template <typename Work, typename Then>
void LocalMusicImportService::inBackground(Work work, Then then)
{
    ++m_tasksInFlight;
    PoolTask::run(
        *m_pool, this,
        // The count is all the work touches of the service: its destructor waits for it to drop.
        [this, work = std::move(work)]() mutable {
            auto result = work();
            --m_tasksInFlight;
            return result;
        },
        std::move(then));
}

// Only one folder import may be queued or running at a time. A second call meanwhile returns an
// already finished future and does nothing else.
QFuture<void> LocalMusicImportService::importFromFolder(const QUrl &folder)
{
    auto promise = startedPromise<void>();
    if (m_folderImportsQueued > 0) {
        promise->finish();
        return promise->future();
    }
    ++m_folderImportsQueued;
    // A picked address may end in "/": its last component is still the folder's name.
    const QString folderPath = QDir::cleanPath(folder.toLocalFile());
    enqueue([this, folderPath, promise](std::function<void()> done) {
        setNewSongsFound(0);
        setImportProgress(0);
        setImportProgressText(QStringLiteral("正在扫描..."));
        qCInfo(lcImport).noquote() << QStringLiteral("📂 开始从文件夹导入: ") + QFileInfo(folderPath).fileName();
        // finish is the only way out of this operation. It frees the folder-import slot, stamps
        // the scan date, completes the promise and hands the queue on.
        const auto finish = [this, promise, done] {
            --m_folderImportsQueued;
            setLastScanDate(QDateTime::currentDateTimeUtc());
            setImportProgress(1);
            setImportProgressText(QString());
            promise->finish();
            done();
        };
        // The search runs on the pool. An empty result ends the operation with a notice text
        // instead of starting any copies.
        inBackground([folderPath] { return AudioFileSearch::findAudioFiles(folderPath); },
                     [this, finish](const QStringList &files) {
                         qCInfo(lcImport).noquote() << QStringLiteral("📁 找到 %1 个音频文件").arg(files.size());
                         if (files.isEmpty()) {
                             setImportProgressText(QStringLiteral("未找到音频文件"));
                             finish();
                             return;
                         }
                         importFolderFiles(files, 0, 0, 0, finish);
                     });
    });
    return promise->future();
}

// Imports the files one at a time by recursing from each background callback, so one file's copy
// finishes before the next starts, with index, added and skipped carried along. At the end the
// index is written once more if anything was added, because saveIndexIfDue may have left the last
// songs unsaved.
void LocalMusicImportService::importFolderFiles(const QStringList &files, qsizetype index, qint64 added,
                                                qint64 skipped, std::function<void()> finish)
{
    if (index == files.size()) {
        const bool saved = added == 0 || saveImportedSongsIndex();
        if (saved)
            qCInfo(lcImport).noquote() << QStringLiteral("✅ 导入完成: 新增 %1 首，跳过 %2 首").arg(added).arg(skipped);
        setImportProgressText(QStringLiteral("导入完成: 新增 %1 首").arg(added));
        finish();
        return;
    }
    const QString source = files.at(index);
    const QString pickedName = QFileInfo(source).fileName();
    const QString copyName = ImportedFileNames::copyName(pickedName);
    const QString copyPath = QDir(m_documentsDirectory).filePath(copyName);
    // Progress is set before the copy starts. With 4 files, the first shows 0.25 and the last
    // shows 1.0.
    setImportProgress(static_cast<double>(index + 1) / static_cast<double>(files.size()));
    setImportProgressText(QStringLiteral("正在导入 %1/%2: %3").arg(index + 1).arg(files.size()).arg(pickedName));

    // A copy made before (by an import cut short) is listed again when the list lacks its song.
    const bool listed = containsSongId(ImportedFileNames::songId(copyPath));
    // The pool task works on its own copy of the extractor, not on the service's member.
    const TagExtractor extractor = m_extractor;
    inBackground(
        [source, copyPath, pickedName, extractor, listed] {
            FileImportOutcome outcome;
            // An existing copy is not copied again. It is read only when its song is not listed,
            // so a listed song's cover and lyrics files are not rewritten.
            if (QFileInfo::exists(copyPath)) {
                outcome.kind = FileImportOutcome::Kind::CopyExisted;
                if (!listed)
                    outcome.song = extractor.extractMetadata(copyPath, pickedName);
                return outcome;
            }
            outcome.error = copyFile(source, copyPath);
            if (!outcome.error.isEmpty()) {
                outcome.kind = FileImportOutcome::Kind::CopyFailed;
                return outcome;
            }
            qCInfo(lcImport).noquote() << QStringLiteral("📥 复制: ") + pickedName;
            outcome.song = extractor.extractMetadata(copyPath, pickedName);
            return outcome;
        },
        [this, files, index, added, skipped, finish, copyName, pickedName](const FileImportOutcome &outcome) {
            qint64 nowAdded = added;
            qint64 nowSkipped = skipped;
            switch (outcome.kind) {
            case FileImportOutcome::Kind::CopyFailed:
                qCInfo(lcImport).noquote() << QStringLiteral("❌ 复制失败: %1 - %2").arg(pickedName, outcome.error);
                break;
            case FileImportOutcome::Kind::CopyExisted:
            case FileImportOutcome::Kind::Copied:
                // An unlisted song read from an existing copy counts as added. The cover cache
                // forgets the cover's path, so a cover file that was rewritten is read again.
                if (outcome.song && appendSong(*outcome.song)) {
                    if (outcome.song->artworkURL())
                        m_covers.forget(outcome.song->artworkURL()->toLocalFile());
                    ++nowAdded;
                    setNewSongsFound(m_newSongsFound + 1);
                    saveIndexIfDue();
                } else if (outcome.kind == FileImportOutcome::Kind::CopyExisted) {
                    qCInfo(lcImport).noquote() << QStringLiteral("⏭️ 文件已存在: ") + copyName;
                    ++nowSkipped;
                }
                break;
            case FileImportOutcome::Kind::SourceMissing:
                break;
            }
            importFolderFiles(files, index + 1, nowAdded, nowSkipped, finish);
        });
}

// The single file is saved to the index at once (saveIndex is true). The future gets the song, or
// nothing when the file was missing, the copy failed or the song was already listed.
QFuture<std::optional<Song>> LocalMusicImportService::importFile(const QUrl &file)
{
    auto promise = startedPromise<std::optional<Song>>();
    enqueue([this, file, promise](std::function<void()> done) {
        importOneFile(file, true, [promise, done](std::optional<Song> song) {
            fulfil(*promise, std::move(song));
            done();
        });
    });
    return promise->future();
}

// The files are imported one after another within one operation. The future resolves with only the
// songs actually added, and newSongsFound is set to their number.
QFuture<QList<Song>> LocalMusicImportService::importFiles(const QList<QUrl> &files)
{
    auto promise = startedPromise<QList<Song>>();
    enqueue([this, files, promise](std::function<void()> done) {
        qCInfo(lcImport).noquote() << QStringLiteral("📥 批量导入 %1 个文件").arg(files.size());
        setImportProgress(0);
        setImportProgressText(QStringLiteral("正在导入..."));
        importFileList(files, 0, {}, [this, promise, done](QList<Song> imported) {
            setNewSongsFound(imported.size());
            // One index write for the whole list, however long it is.
            if (imported.isEmpty() || saveImportedSongsIndex())
                qCInfo(lcImport).noquote() << QStringLiteral("✅ 批量导入完成: %1 首").arg(imported.size());
            setImportProgress(1);
            setImportProgressText(QStringLiteral("导入完成: %1 首").arg(imported.size()));
            fulfil(*promise, std::move(imported));
            done();
        });
    });
    return promise->future();
}

// Like importFolderFiles, each step waits for the previous file's callback and carries the list of
// added songs along by value.
void LocalMusicImportService::importFileList(const QList<QUrl> &files, qsizetype index, QList<Song> imported,
                                             std::function<void(QList<Song>)> then)
{
    if (index == files.size()) {
        then(std::move(imported));
        return;
    }
    setImportProgress(static_cast<double>(index + 1) / static_cast<double>(files.size()));
    setImportProgressText(QStringLiteral("正在导入 %1/%2").arg(index + 1).arg(files.size()));
    importOneFile(files.at(index), false,
                  [this, files, index, imported, then](std::optional<Song> song) mutable {
                      if (song)
                          imported.append(*song);
                      importFileList(files, index + 1, std::move(imported), std::move(then));
                  });
}

// Unlike the folder import, this first checks that the source is a file, and a missing source sets
// importError. then receives the appended song, or nothing in every other case.
void LocalMusicImportService::importOneFile(const QUrl &file, bool saveIndex,
                                            std::function<void(std::optional<Song>)> then)
{
    const QString source = file.toLocalFile();
    const QString pickedName = QFileInfo(source).fileName();
    const QString copyPath = QDir(m_documentsDirectory).filePath(ImportedFileNames::copyName(pickedName));
    qCInfo(lcImport).noquote() << QStringLiteral("📥 开始导入文件: ") + pickedName;
    qCInfo(lcImport).noquote() << QStringLiteral("📍 源路径: ") + source;

    // listed is decided on the service's thread before the task starts, from the id made from the
    // copy's name.
    const bool listed = containsSongId(ImportedFileNames::songId(copyPath));
    const TagExtractor extractor = m_extractor;
    inBackground(
        [source, copyPath, pickedName, extractor, listed] {
            FileImportOutcome outcome;
            if (!QFileInfo(source).isFile()) {
                outcome.kind = FileImportOutcome::Kind::SourceMissing;
                return outcome;
            }
            qCInfo(lcImport).noquote() << QStringLiteral("📍 目标路径: ") + copyPath;
            if (QFileInfo::exists(copyPath)) {
                qCInfo(lcImport).noquote() << QStringLiteral("⏭️ 文件已存在，跳过");
                outcome.kind = FileImportOutcome::Kind::CopyExisted;
                // Its song is listed: nothing to read, and its side files stay as they are.
                if (listed)
                    return outcome;
            } else {
                outcome.error = copyFile(source, copyPath);
                if (!outcome.error.isEmpty()) {
                    outcome.kind = FileImportOutcome::Kind::CopyFailed;
                    return outcome;
                }
                qCInfo(lcImport).noquote() << QStringLiteral("✅ 文件已复制到沙盒");
            }
            outcome.song = extractor.extractMetadata(copyPath, pickedName);
            return outcome;
        },
        [this, saveIndex, then](const FileImportOutcome &outcome) {
            switch (outcome.kind) {
            case FileImportOutcome::Kind::SourceMissing:
                qCInfo(lcImport).noquote() << QStringLiteral("❌ 源文件不存在");
                setImportError(QStringLiteral("文件不存在"));
                then(std::nullopt);
                return;
            case FileImportOutcome::Kind::CopyFailed:
                setImportError(QStringLiteral("导入失败: ") + outcome.error);
                qCInfo(lcImport).noquote() << QStringLiteral("❌ 导入失败: ") + outcome.error;
                then(std::nullopt);
                return;
            case FileImportOutcome::Kind::CopyExisted:
            case FileImportOutcome::Kind::Copied:
                break;
            }
            // A listed existing copy comes back without a song, and appendSong refuses an id that
            // is already listed. Both end with nothing and no index write.
            if (!outcome.song || !appendSong(*outcome.song)) {
                then(std::nullopt);
                return;
            }
            if (outcome.song->artworkURL())
                m_covers.forget(outcome.song->artworkURL()->toLocalFile());
            // With saveIndex the index is written at once. Inside a list only the throttled write
            // runs, and importFiles writes once more at the end.
            bool saved = true;
            if (saveIndex)
                saved = saveImportedSongsIndex();
            else
                saveIndexIfDue();
            // The success line is logged only for a fresh copy whose index write, when one was
            // made, succeeded.
            if (outcome.kind == FileImportOutcome::Kind::Copied && saved)
                qCInfo(lcImport).noquote() << QStringLiteral("✅ 歌曲导入成功: ") + outcome.song->title();
            then(outcome.song);
        });
}

// Reads the tags of a file already in place, without copying it, under the given original name.
// The song is appended and the index written at once. A missing file or a duplicate id resolves to
// nothing.
QFuture<std::optional<Song>> LocalMusicImportService::extractMetadataAndSave(const QUrl &file,
                                                                             const QString &originalName)
{
    auto promise = startedPromise<std::optional<Song>>();
    const QString path = file.toLocalFile();
    enqueue([this, path, originalName, promise](std::function<void()> done) {
        qCInfo(lcImport).noquote() << QStringLiteral("📝 提取元数据: ") + originalName;
        // The existence check runs when the operation starts, not when it was queued.
        if (!QFileInfo::exists(path)) {
            qCInfo(lcImport).noquote() << QStringLiteral("❌ 文件不存在: ") + path;
            fulfil(*promise, std::optional<Song>());
            done();
            return;
        }
        const TagExtractor extractor = m_extractor;
        inBackground([extractor, path, originalName] { return extractor.extractMetadata(path, originalName); },
                     [this, promise, done](const Song &song) {
                         if (!appendSong(song)) {
                             qCInfo(lcImport).noquote() << QStringLiteral("⏭️ 歌曲已存在: ") + song.title();
                             fulfil(*promise, std::optional<Song>());
                             done();
                             return;
                         }
                         if (song.artworkURL())
                             m_covers.forget(song.artworkURL()->toLocalFile());
                         const bool saved = saveImportedSongsIndex();
                         // newSongsFound grows even when the index write failed, because the song
                         // is in the list either way.
                         setNewSongsFound(m_newSongsFound + 1);
                         if (saved)
                             qCInfo(lcImport).noquote() << QStringLiteral("✅ 歌曲已保存: ") + song.title();
                         fulfil(*promise, std::optional<Song>(song));
                         done();
                     });
    });
    return promise->future();
}

// At most one rescan waits in the queue. A call made during a scan or while one is queued is
// dropped, and the flag is cleared as the queued scan starts.
void LocalMusicImportService::rescan()
{
    if (m_isScanning || m_rescanQueued)
        return;
    m_rescanQueued = true;
    enqueue([this](std::function<void()> done) {
        m_rescanQueued = false;
        scanSandbox(std::move(done));
    });
}

// On the pool, this finds the audio files under the documents folder and checks which listed
// songs' audio files still exist. Back on the service, songs whose file is gone leave the list,
// and files that no listed song points at go to addScannedFiles one by one.
void LocalMusicImportService::scanSandbox(std::function<void()> done)
{
    setIsScanning(true);
    setNewSongsFound(0);
    qCInfo(lcImport).noquote() << QStringLiteral("🔍 扫描沙盒目录...");

    struct Listing
    {
        QStringList found;
        QSet<QString> existingSongPaths;
    };
    // Both path collections are built from the list as it is when the scan starts. The later
    // matching uses exact path strings.
    QSet<QString> knownPaths;
    QStringList songPaths;
    for (const Song &song : std::as_const(m_importedSongs)) {
        if (song.assetURL()) {
            knownPaths.insert(song.assetURL()->toLocalFile());
            songPaths.append(song.assetURL()->toLocalFile());
        }
    }
    const QString folder = m_documentsDirectory;
    inBackground(
        [folder, songPaths] {
            Listing listing;
            listing.found = AudioFileSearch::findAudioFiles(folder);
            for (const QString &path : songPaths) {
                if (QFileInfo::exists(path))
                    listing.existingSongPaths.insert(path);
            }
            return listing;
        },
        [this, knownPaths, done](const Listing &listing) {
            qCInfo(lcImport).noquote() << QStringLiteral("📁 沙盒中有 %1 个音频文件").arg(listing.found.size());
            QStringList newFiles;
            for (const QString &path : listing.found) {
                if (!knownPaths.contains(path))
                    newFiles.append(path);
            }
            qCInfo(lcImport).noquote() << QStringLiteral("🆕 发现 %1 个新文件").arg(newFiles.size());

            // A song without an asset URL is dropped too, because it has no path in
            // existingSongPaths.
            QList<Song> surviving;
            for (const Song &song : std::as_const(m_importedSongs)) {
                if (song.assetURL() && listing.existingSongPaths.contains(song.assetURL()->toLocalFile()))
                    surviving.append(song);
            }
            // dropped is passed on, so the index is written at the end even when no new song was
            // found.
            const qint64 dropped = m_importedSongs.size() - surviving.size();
            if (dropped > 0) {
                setImportedSongs(surviving);
                qCInfo(lcImport).noquote() << QStringLiteral("🗑️ 清理了 %1 首已删除的歌曲").arg(dropped);
            }
            addScannedFiles(newFiles, 0, dropped, [this, done] {
                setIsScanning(false);
                setLastScanDate(QDateTime::currentDateTimeUtc());
                done();
            });
        });
}

void LocalMusicImportService::addScannedFiles(const QStringList &files, qsizetype index, qint64 dropped,
                                              std::function<void()> finish)
{
    // m_newSongsFound was reset to 0 when the scan started, so it counts only this scan's
    // additions.
    if (index == files.size()) {
        if ((m_newSongsFound > 0 || dropped > 0) && saveImportedSongsIndex())
            qCInfo(lcImport).noquote() << QStringLiteral("💾 已更新歌曲索引");
        finish();
        return;
    }
    const QString path = files.at(index);
    // The copy name's digest prefix is removed so that the title comes from the picked name. For
    // example, "0123456789ABCDEF_song.mp3" gives "song.mp3".
    const QString originalName = ImportedFileNames::originalName(QFileInfo(path).fileName());
    // A file of the same name in a subfolder has the listed song's id: reading it would write its
    // cover and lyrics over that song's side files.
    if (containsSongId(ImportedFileNames::songId(path))) {
        qCInfo(lcImport).noquote() << QStringLiteral("⏭️ 歌曲已存在: ") + ImportedFileNames::cleanFileName(originalName);
        addScannedFiles(files, index + 1, dropped, std::move(finish));
        return;
    }
    const TagExtractor extractor = m_extractor;
    inBackground([extractor, path, originalName] { return extractor.extractMetadata(path, originalName); },
                 [this, files, index, dropped, finish](const Song &song) {
                     if (appendSong(song)) {
                         if (song.artworkURL())
                             m_covers.forget(song.artworkURL()->toLocalFile());
                         setNewSongsFound(m_newSongsFound + 1);
                         qCInfo(lcImport).noquote() << QStringLiteral("✅ 添加: ") + song.title();
                         saveIndexIfDue();
                     } else {
                         qCInfo(lcImport).noquote() << QStringLiteral("⏭️ 歌曲已存在: ") + song.title();
                     }
                     addScannedFiles(files, index + 1, dropped, finish);
                 });
}

// Bytes carried by the song win. Otherwise a local cover file is read through the cover cache,
// which goes to disk only when the bytes are not cached.
std::optional<QByteArray> LocalMusicImportService::artworkData(const Song &song)
{
    if (song.artworkData())
        return song.artworkData();
    if (song.artworkURL() && song.artworkURL()->isLocalFile())
        return m_covers.bytes(song.artworkURL()->toLocalFile());
    return std::nullopt;
}

std::optional<QImage> LocalMusicImportService::getArtwork(const Song &song)
{
    return EncodedImage::decode(artworkData(song));
}

// Non-empty embedded lyrics win; otherwise the side file under the song's id is read. The file
// must be valid UTF-8, and a decoding error gives nothing rather than text with replacement
// characters.
std::optional<QString> LocalMusicImportService::getLyrics(const Song &song) const
{
    if (song.embeddedLyrics() && !song.embeddedLyrics()->isEmpty())
        return song.embeddedLyrics();
    QFile file(m_index.lyricsFilePath(song.id()));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QFuture<void> LocalMusicImportService::deleteSong(const Song &song)
{
    auto promise = startedPromise<void>();
    enqueue([this, song, promise](std::function<void()> done) {
        removeSong(song);
        promise->finish();
        done();
    });
    return promise->future();
}

// The audio file is removed first. If that fails, the song stays listed and the index is not
// written. The song's cover and lyrics side files are left in place. A song without an asset URL
// is ignored.
void LocalMusicImportService::removeSong(const Song &song)
{
    if (!song.assetURL())
        return;
    QFile file(song.assetURL()->toLocalFile());
    if (!file.remove()) {
        qCInfo(lcImport).noquote() << QStringLiteral("Failed to delete song: ") + file.errorString();
        return;
    }
    QList<Song> remaining;
    for (const Song &listed : std::as_const(m_importedSongs)) {
        if (listed.id() != song.id())
            remaining.append(listed);
    }
    setImportedSongs(remaining);
    saveImportedSongsIndex();
}

// Sums the sizes of the audio files anywhere under the documents folder, hidden ones included, on
// the calling thread. The list is not consulted, so copies that are not listed count too.
QString LocalMusicImportService::getImportedMusicSize() const
{
    qint64 total = 0;
    QDirIterator entries(m_documentsDirectory, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        if (SupportedAudioFormats::isAudioFileName(entries.fileName()))
            total += entries.fileInfo().size();
    }
    return ByteCountText::text(total);
}

QFuture<void> LocalMusicImportService::clearAllImportedMusic()
{
    auto promise = startedPromise<void>();
    enqueue([this, promise](std::function<void()> done) {
        removeEverything();
        promise->finish();
        done();
    });
    return promise->future();
}

// Deletes the audio files found in the documents folder, leaving other files there, empties the
// cover cache and recreates an empty metadata folder. If removing or recreating that folder fails,
// the list is kept as it was.
void LocalMusicImportService::removeEverything()
{
    for (const QString &path : AudioFileSearch::findAudioFiles(m_documentsDirectory))
        QFile::remove(path);
    m_covers.clear();
    QDir metadata(m_metadataDirectory);
    if (metadata.exists()) {
        if (!metadata.removeRecursively() || !QDir().mkpath(m_metadataDirectory)) {
            qCInfo(lcImport).noquote() << QStringLiteral("Failed to clear imported music: 无法重建文件夹 ") + m_metadataDirectory;
            return;
        }
    }
    setImportedSongs({});
}

// The whole list is searched by the audio file's path first and only then by id, so a path match
// wins over another song's id match.
std::optional<Song> LocalMusicImportService::findImportedSong(const QUrl &url,
                                                              const std::optional<QString> &songId) const
{
    const QString path = url.toLocalFile();
    for (const Song &song : m_importedSongs) {
        if (song.assetURL() && song.assetURL()->toLocalFile() == path)
            return song;
    }
    if (songId) {
        for (const Song &song : m_importedSongs) {
            if (song.id() == *songId)
                return song;
        }
    }
    return std::nullopt;
}

// Looks for the side file under the id directly, regardless of the song's stored cover URL. An id
// that coverFilePath refuses gives an empty path, which is not a file.
std::optional<QUrl> LocalMusicImportService::artworkFileURL(const QString &songId) const
{
    const QString path = m_index.coverFilePath(songId);
    if (QFileInfo(path).isFile())
        return QUrl::fromLocalFile(path);
    return std::nullopt;
}
