#include "platform/medialibrary/SystemMusicLibrary.h"

#include "platform/PoolTask.h"
#include "platform/SharedInstance.h"
#include "platform/medialibrary/MusicFolderItemReader.h"
#include "platform/medialibrary/MusicFolderMount.h"
#include "platform/medialibrary/MusicFolderWatcher.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent>

namespace {

SystemMusicLibrary::AuthorizationStatus statusOf(const MusicFolderCheck::Place &place)
{
    return place.isReachable() ? SystemMusicLibrary::AuthorizationStatus::authorized
                               : SystemMusicLibrary::AuthorizationStatus::denied;
}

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
    , m_isMounted(setup.isMounted ? std::move(setup.isMounted) : MusicFolderCheck::MountCheck(&MusicFolderMount::isMounted))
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
    return statusOf(place());
}

MusicFolderCheck::Place SystemMusicLibrary::place() const
{
    return MusicFolderCheck::Place{m_musicFolder, m_wasMountPoint, m_isMounted};
}

void SystemMusicLibrary::requestAuthorization(std::function<void(AuthorizationStatus)> reply)
{
    PoolTask::run(*m_pool, this, [where = place()] { return statusOf(where); }, std::move(reply));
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
        bool mountPoint = false;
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
        return LoadedIndex{std::move(loaded.files), MusicLibraryContents(std::move(items)), loaded.mountPoint};
    };
    PoolTask::run(*m_pool, this, load, [this, done](LoadedIndex loaded) {
        if (loaded.contents) {
            m_known = std::move(loaded.files);
            m_indexCurrent = true;
            m_wasMountPoint = loaded.mountPoint;
        }
        done(loaded.contents);
    });
}

void SystemMusicLibrary::scan(CheckDone done, CheckProgress progress)
{
    plan(std::move(done), std::move(progress));
}

std::optional<MusicFolderIndex> SystemMusicLibrary::keptIndex() const
{
    // Only a file that can be written keeps an index; a check that changed nothing leaves it be.
    return m_indexFile.isEmpty() ? std::nullopt
                                 : std::optional<MusicFolderIndex>(MusicFolderIndex(m_indexFile, m_musicFolder));
}

void SystemMusicLibrary::plan(CheckDone done, CheckProgress progress)
{
    const auto work = [where = place(), known = std::exchange(m_known, {}), index = keptIndex(),
                       indexCurrent = m_indexCurrent] { return MusicFolderCheck::plan(where, known, index, indexCurrent); };
    PoolTask::run(*m_pool, this, work, [this, done, progress](MusicFolderCheck::Plan planned) {
        read(std::make_shared<MusicFolderCheck::Plan>(std::move(planned)), done, progress);
    });
}

void SystemMusicLibrary::read(const std::shared_ptr<MusicFolderCheck::Plan> &plan, CheckDone done,
                              CheckProgress progress)
{
    constexpr qsizetype kBatch = 256;
    QList<QList<qsizetype>> batches;
    for (qsizetype start = 0; start < plan->toRead.size(); start += kBatch)
        batches.append(plan->toRead.mid(start, kBatch));
    // A watcher hears of every result on the main thread: files are read in batches, so a folder
    // of 20,000 new tracks costs it under a hundred small events, not 20,000.
    auto *reading = new QFutureWatcher<MusicFolderCheck::ReadBatch>(this);
    if (progress) {
        const qsizetype toRead = plan->toRead.size();
        progress(0, toRead);
        connect(reading, &QFutureWatcherBase::progressValueChanged, this, [progress, toRead](int batchesRead) {
            progress(std::min(toRead, batchesRead * kBatch), toRead);
        });
    }
    connect(reading, &QFutureWatcherBase::finished, this, [this, reading, plan, done] {
        reading->deleteLater();
        gather(plan, reading->future(), done);
    });
    const auto readBatch = [plan, readItem = m_readItem](const QList<qsizetype> &positions) {
        MusicFolderCheck::ReadBatch batch;
        batch.reserve(positions.size());
        for (qsizetype position : positions)
            batch.append({position, readItem(plan->files.at(position).path)});
        return batch;
    };
    reading->setFuture(QtConcurrent::mapped(m_pool, batches, readBatch));
}

void SystemMusicLibrary::gather(const std::shared_ptr<MusicFolderCheck::Plan> &plan,
                                const QFuture<MusicFolderCheck::ReadBatch> &read, CheckDone done)
{
    // Gathering the tracks, grouping them and writing the index walk the whole library: on the
    // pool too, so the main thread only receives the finished contents.
    const auto work = [where = place(), plan, read, index = keptIndex()] {
        return MusicFolderCheck::gather(where, *plan, read.results(), index);
    };
    PoolTask::run(*m_pool, this, work,
                  [this, done](MusicFolderCheck::Result result) { finish(std::move(result), done); });
}

void SystemMusicLibrary::finish(MusicFolderCheck::Result result, CheckDone done)
{
    // Files the index holds are not kept twice: the next check reads them from it.
    m_indexCurrent = result.indexCurrent;
    m_wasMountPoint = result.mountPoint;
    if (!m_indexCurrent)
        m_known = std::move(result.files);
    auto checked = std::make_shared<MusicFolderCheck::Result>(std::move(result));
    // What nobody kept (all of it when nothing changed) is let go on the pool: freeing 20,000
    // records here would hold the window for milliseconds.
    const auto tell = [pool = m_pool, done, checked] {
        done(checked->contents, checked->outcome);
        pool->start([leftover = std::move(*checked)] {});
    };
    // The watches of a folder that went away went with it; those of a folder that cannot be read
    // stay, so that it being readable again is heard. The owner hears of the check once the
    // folders it found are watched: a change from then on is heard.
    if (checked->outcome == CheckOutcome::folderUnreachable)
        tell();
    else
        m_watcher->watch(checked->folders, tell);
}

void SystemMusicLibrary::watchForReturn()
{
    if (!m_returnCheck.isActive())
        m_returnCheck.start();
}
