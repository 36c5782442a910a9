#include "platform/medialibrary/SystemMusicLibrary.h"

#include "models/SharedTexts.h"
#include "platform/AudioFileSearch.h"
#include "platform/LogCategories.h"
#include "platform/PoolTask.h"
#include "platform/SharedInstance.h"
#include "platform/medialibrary/MusicFolderIndex.h"
#include "platform/medialibrary/MusicFolderItemReader.h"
#include "platform/medialibrary/MusicFolderWatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QThreadPool>
#include <QtConcurrent>

#include <sys/stat.h>

namespace {

SystemMusicLibrary::AuthorizationStatus statusOf(const QString &folder)
{
    const QFileInfo info(folder);
    const bool readable = info.isDir() && info.isReadable() && info.isExecutable();
    return readable ? SystemMusicLibrary::AuthorizationStatus::authorized
                    : SystemMusicLibrary::AuthorizationStatus::denied;
}

// Size and modification time from one stat() call: QFileInfo would make a local date for each
// of 20,000 files. A file that cannot be looked at gets -1 and so is read (and counted) again.
void stampOf(IndexedMusicFile &file)
{
    struct stat status{};
    if (::stat(QFile::encodeName(file.path).constData(), &status) != 0) {
        file.size = -1;
        file.modifiedMs = -1;
        return;
    }
    file.size = status.st_size;
    file.modifiedMs = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
}

// What the folder holds next to what was known: every listed file in the listing's order, those
// whose size and time are unchanged with their known record, and the positions of those whose
// tags must be read.
struct CheckPlan
{
    QList<IndexedMusicFile> files;
    QList<qsizetype> toRead;
    QStringList folders;
    bool dropped = false;
    qsizetype knownCount = 0;
    qint64 unreadableFolders = 0;
    // The index on disk held exactly the known files when the check began.
    bool indexCurrent = false;
    bool folderUnreachable = false;
    // What a check that loses the folder gives back: the known files, unless the index holds them.
    QList<IndexedMusicFile> known;
};

CheckPlan planCheck(const QString &folder, const QList<IndexedMusicFile> &known)
{
    if (statusOf(folder) != SystemMusicLibrary::AuthorizationStatus::authorized) {
        CheckPlan unreachable;
        unreachable.folderUnreachable = true;
        return unreachable;
    }
    const AudioFileSearch::Listing found = AudioFileSearch::search(folder);
    QHash<QString, qsizetype> knownAt;
    knownAt.reserve(known.size());
    for (qsizetype index = 0; index < known.size(); ++index)
        knownAt.insert(known.at(index).path, index);
    CheckPlan plan;
    plan.unreadableFolders = found.unreadableFolders;
    plan.folders = found.folders;
    plan.files.reserve(found.files.size());
    qsizetype stillThere = 0;
    for (const QString &path : found.files) {
        IndexedMusicFile file{path, 0, 0, {}};
        stampOf(file);
        const qsizetype at = knownAt.value(path, -1);
        if (at >= 0)
            ++stillThere;
        // An unchanged file keeps its known record, and its known path, which that record's
        // address already holds: the listing's copy of the path goes with the listing.
        if (at >= 0 && known.at(at).size == file.size && known.at(at).modifiedMs == file.modifiedMs) {
            file.path = known.at(at).path;
            file.item = known.at(at).item;
        } else {
            plan.toRead.append(plan.files.size());
        }
        plan.files.append(std::move(file));
    }
    plan.dropped = stillThere < known.size();
    plan.knownCount = known.size();
    return plan;
}

// What one pool task made of a batch of files to read: the position of each in the plan and its
// record, if it could be read.
using ReadBatch = QList<std::pair<qsizetype, std::optional<MediaItem>>>;

// The end of a check, made on the pool.
struct CheckResult
{
    QList<IndexedMusicFile> files;
    QStringList folders;
    MusicLibraryContents contents;
    SystemMusicLibrary::CheckOutcome outcome = SystemMusicLibrary::CheckOutcome::unchanged;
    // The index on disk holds exactly these files.
    bool indexCurrent = false;
};

} // namespace

SystemMusicLibrary::SystemMusicLibrary(QString musicFolder)
    : SystemMusicLibrary(std::move(musicFolder), Setup())
{
}

SystemMusicLibrary::SystemMusicLibrary(QString musicFolder, Setup setup, QObject *parent)
    : QObject(parent)
    , m_musicFolder(QDir::cleanPath(QDir(musicFolder).absolutePath()))
    , m_indexFile(std::move(setup.indexFile))
    , m_pool(setup.pool ? setup.pool : QThreadPool::globalInstance())
    , m_readItem(setup.readItem ? std::move(setup.readItem) : ItemReader(&MusicFolderItemReader::read))
    , m_watcher(new MusicFolderWatcher(this))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(setup.settleTime);
    connect(&m_settle, &QTimer::timeout, this, &SystemMusicLibrary::folderChanged);
    // Each new change starts the quiet time again.
    connect(m_watcher, &MusicFolderWatcher::changed, &m_settle, qOverload<>(&QTimer::start));
    m_returnCheck.setInterval(setup.returnCheckInterval);
    connect(&m_returnCheck, &QTimer::timeout, this, [this] {
        // A folder on a share that does not answer may hold a stat for long: never here.
        requestAuthorization([this](AuthorizationStatus status) {
            if (status != AuthorizationStatus::authorized || !m_returnCheck.isActive())
                return;
            m_returnCheck.stop();
            emit folderChanged();
        });
    });
}

SystemMusicLibrary::~SystemMusicLibrary() = default;

SystemMusicLibrary &SystemMusicLibrary::shared()
{
    return SharedInstance<SystemMusicLibrary>::current();
}

SystemMusicLibrary::AuthorizationStatus SystemMusicLibrary::authorizationStatus() const
{
    return statusOf(m_musicFolder);
}

void SystemMusicLibrary::requestAuthorization(std::function<void(AuthorizationStatus)> reply)
{
    const QString folder = m_musicFolder;
    PoolTask::run(*m_pool, this, [folder] { return statusOf(folder); }, std::move(reply));
}

bool SystemMusicLibrary::hasKeptIndex() const
{
    return !m_indexFile.isEmpty() && QFileInfo::exists(m_indexFile);
}

void SystemMusicLibrary::loadIndex(std::function<void(const std::optional<MusicLibraryContents> &)> done)
{
    if (m_indexFile.isEmpty()) {
        QMetaObject::invokeMethod(this, [done] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    struct LoadedIndex
    {
        QList<IndexedMusicFile> files;
        std::optional<MusicLibraryContents> contents;
    };
    const MusicFolderIndex index(m_indexFile, m_musicFolder);
    const auto load = [index] {
        MusicFolderIndex::Loaded loaded = index.load();
        if (loaded.outcome != MusicFolderIndex::Outcome::loaded)
            return LoadedIndex{};
        QList<MediaItem> items;
        items.reserve(loaded.files.size());
        for (const IndexedMusicFile &file : std::as_const(loaded.files))
            items.append(file.item);
        return LoadedIndex{std::move(loaded.files), MusicLibraryContents(std::move(items))};
    };
    PoolTask::run(*m_pool, this, load, [this, done](LoadedIndex loaded) {
        if (loaded.contents) {
            m_known = std::move(loaded.files);
            m_indexCurrent = true;
        }
        done(loaded.contents);
    });
}

void SystemMusicLibrary::scan(std::function<void(const MusicLibraryContents &, CheckOutcome)> done,
                              std::function<void(qsizetype read, qsizetype toRead)> progress)
{
    const QString folder = m_musicFolder;
    const QList<IndexedMusicFile> known = std::exchange(m_known, {});
    // Only a file that can be written keeps an index; a check that changed nothing leaves it be.
    const std::optional<MusicFolderIndex> index = m_indexFile.isEmpty()
        ? std::nullopt
        : std::optional<MusicFolderIndex>(MusicFolderIndex(m_indexFile, folder));
    const bool indexCurrent = m_indexCurrent;
    QThreadPool *pool = m_pool;
    const ItemReader readItem = m_readItem;
    const auto makePlan = [folder, known, index, indexCurrent] {
        // The known files were let go once the index held them (unless it was just loaded and
        // they are still here): they are read back from it.
        const bool fromIndex = index && indexCurrent && known.isEmpty();
        const MusicFolderIndex::Loaded loaded = fromIndex ? index->load() : MusicFolderIndex::Loaded{};
        const QList<IndexedMusicFile> &compared = fromIndex ? loaded.files : known;
        CheckPlan checkPlan = planCheck(folder, compared);
        // An index gone or spoilt since it was written is written again, its files read anew.
        checkPlan.indexCurrent = fromIndex ? loaded.outcome == MusicFolderIndex::Outcome::loaded : indexCurrent;
        if (!checkPlan.indexCurrent)
            checkPlan.known = compared;
        return checkPlan;
    };
    const auto planned = [this, folder, pool, readItem, index, done, progress](CheckPlan checkPlan) {
        auto plan = std::make_shared<CheckPlan>(std::move(checkPlan));
        constexpr qsizetype kBatch = 256;
        QList<QList<qsizetype>> batches;
        for (qsizetype start = 0; start < plan->toRead.size(); start += kBatch)
            batches.append(plan->toRead.mid(start, kBatch));
        // A watcher hears of every result on the main thread: files are read in batches, so a
        // folder of 20,000 new tracks costs it under a hundred small events, not 20,000.
        auto *reading = new QFutureWatcher<ReadBatch>(this);
        if (progress) {
            const qsizetype toRead = plan->toRead.size();
            progress(0, toRead);
            connect(reading, &QFutureWatcherBase::progressValueChanged, this, [progress, toRead](int batchesRead) {
                progress(std::min(toRead, batchesRead * kBatch), toRead);
            });
        }
        connect(reading, &QFutureWatcherBase::finished, this,
                [this, reading, folder, pool, plan, index, done] {
            // Gathering the tracks, grouping them and writing the index walk the whole library:
            // on the pool too, so the main thread only receives the finished contents.
            const QFuture<ReadBatch> read = reading->future();
            reading->deleteLater();
            const auto finish = [folder, plan, read, index] {
                CheckResult result;
                // Files that could not be read because the folder went away are not gone.
                if (plan->folderUnreachable
                    || statusOf(folder) != SystemMusicLibrary::AuthorizationStatus::authorized) {
                    qCWarning(lcLibrary).noquote() << "⚠️ 无法访问音乐文件夹，保留上次的索引:" << folder;
                    result.outcome = CheckOutcome::folderUnreachable;
                    result.files = std::move(plan->known);
                    result.indexCurrent = plan->indexCurrent;
                    return result;
                }
                QList<bool> unreadable(plan->files.size(), false);
                qint64 unreadableFiles = 0;
                for (const ReadBatch &batch : read.results()) {
                    for (const auto &[position, item] : batch) {
                        if (item) {
                            plan->files[position].item = *item;
                        } else {
                            unreadable[position] = true;
                            ++unreadableFiles;
                        }
                    }
                }
                // Files are read one by one: their equal names become one string, as at loading.
                SharedTexts names;
                for (IndexedMusicFile &file : plan->files)
                    file.item.shareNames(names);
                result.folders = plan->folders;
                result.files.reserve(plan->files.size() - unreadableFiles);
                QList<MediaItem> items;
                items.reserve(plan->files.size() - unreadableFiles);
                for (qsizetype position = 0; position < plan->files.size(); ++position) {
                    if (unreadable.at(position))
                        continue;
                    items.append(plan->files.at(position).item);
                    result.files.append(std::move(plan->files[position]));
                }
                // A known file that can no longer be read is gone from the list as well.
                const bool changed = plan->dropped || qsizetype(unreadableFiles) < plan->toRead.size()
                    || result.files.size() != plan->knownCount;
                result.outcome = changed ? CheckOutcome::changed : CheckOutcome::unchanged;
                result.indexCurrent = plan->indexCurrent && !changed;
                if (index && !result.indexCurrent)
                    result.indexCurrent = index->save(result.files);
                qCInfo(lcLibrary).noquote() << QStringLiteral("🎵 音乐文件夹: 扫描完成，共 %1 首歌曲，跳过 %2 个无法读取的文件、%3 个无法读取的文件夹")
                                                   .arg(items.size())
                                                   .arg(unreadableFiles)
                                                   .arg(plan->unreadableFolders);
                result.contents = MusicLibraryContents(std::move(items));
                return result;
            };
            PoolTask::run(*pool, this, finish, [this, pool, done](CheckResult result) {
                // Files the index holds are not kept twice: the next check reads them from it.
                m_indexCurrent = result.indexCurrent;
                if (!m_indexCurrent)
                    m_known = std::move(result.files);
                auto checked = std::make_shared<CheckResult>(std::move(result));
                // What nobody kept (all of it when nothing changed) is let go on the pool: freeing
                // 20,000 records here would hold the window for milliseconds.
                const auto tell = [pool, done, checked] {
                    done(checked->contents, checked->outcome);
                    pool->start([leftover = std::move(*checked)] {});
                };
                // The watches of a folder that went away went with it; those of a folder that
                // cannot be read stay, so that it being readable again is heard. The owner hears
                // of the check once the folders it found are watched: a change from then on is
                // heard.
                if (checked->outcome == CheckOutcome::folderUnreachable)
                    tell();
                else
                    m_watcher->watch(checked->folders, tell);
            });
        });
        reading->setFuture(QtConcurrent::mapped(pool, batches, [plan, readItem](const QList<qsizetype> &positions) {
            ReadBatch batch;
            batch.reserve(positions.size());
            for (qsizetype position : positions)
                batch.append({position, readItem(plan->files.at(position).path)});
            return batch;
        }));
    };
    PoolTask::run(*pool, this, makePlan, planned);
}

void SystemMusicLibrary::watchForReturn()
{
    if (!m_returnCheck.isActive())
        m_returnCheck.start();
}
