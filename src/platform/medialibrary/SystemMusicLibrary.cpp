#include "platform/medialibrary/SystemMusicLibrary.h"

#include "platform/AppPaths.h"
#include "platform/AudioFileSearch.h"
#include "platform/medialibrary/MusicFolderItemReader.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

namespace {

SystemMusicLibrary::AuthorizationStatus statusOf(const QString &folder)
{
    const QFileInfo info(folder);
    const bool readable = info.isDir() && info.isReadable() && info.isExecutable();
    return readable ? SystemMusicLibrary::AuthorizationStatus::authorized
                    : SystemMusicLibrary::AuthorizationStatus::denied;
}

} // namespace

SystemMusicLibrary::SystemMusicLibrary(QString musicFolder, QThreadPool *pool, QObject *parent)
    : QObject(parent)
    , m_musicFolder(QDir::cleanPath(QDir(musicFolder).absolutePath()))
    , m_pool(pool ? pool : QThreadPool::globalInstance())
{
}

// A question still on the pool would post its answer to a destroyed object: wait for it.
SystemMusicLibrary::~SystemMusicLibrary()
{
    while (m_tasksInFlight.load() > 0)
        QThread::yieldCurrentThread();
}

SystemMusicLibrary &SystemMusicLibrary::shared()
{
    static auto *library = new SystemMusicLibrary(AppPaths::musicDirectory());
    return *library;
}

SystemMusicLibrary::AuthorizationStatus SystemMusicLibrary::authorizationStatus() const
{
    return statusOf(m_musicFolder);
}

void SystemMusicLibrary::requestAuthorization(std::function<void(AuthorizationStatus)> reply)
{
    const QString folder = m_musicFolder;
    ++m_tasksInFlight;
    m_pool->start([this, folder, reply = std::move(reply)] {
        const AuthorizationStatus status = statusOf(folder);
        QMetaObject::invokeMethod(this, [reply, status] { reply(status); }, Qt::QueuedConnection);
        --m_tasksInFlight;
    });
}

void SystemMusicLibrary::scan(std::function<void(const MusicLibraryContents &)> done,
                              std::function<void(qsizetype read, qsizetype found)> progress)
{
    constexpr qsizetype kBatch = 256;
    const QString folder = m_musicFolder;
    QThreadPool *pool = m_pool;
    auto *listing = new QFutureWatcher<QList<QStringList>>(this);
    connect(listing, &QFutureWatcherBase::finished, this, [this, listing, pool, done, progress] {
        const QList<QStringList> batches = listing->result();
        listing->deleteLater();
        // A watcher hears of every result on the main thread: files are read in batches, so a
        // folder of 20,000 tracks costs it under a hundred small events, not 20,000.
        auto *reading = new QFutureWatcher<QList<MediaItem>>(this);
        if (progress) {
            qsizetype found = 0;
            for (const QStringList &batch : batches)
                found += batch.size();
            progress(0, found);
            connect(reading, &QFutureWatcherBase::progressValueChanged, this, [progress, found](int batchesRead) {
                progress(std::min(found, batchesRead * kBatch), found);
            });
        }
        connect(reading, &QFutureWatcherBase::finished, this, [this, reading, pool, done] {
            // Gathering the tracks and grouping them walks the whole library: on the pool too,
            // so the main thread only receives the finished contents.
            const QFuture<QList<MediaItem>> read = reading->future();
            reading->deleteLater();
            auto *grouping = new QFutureWatcher<MusicLibraryContents>(this);
            connect(grouping, &QFutureWatcherBase::finished, this, [grouping, done] {
                grouping->deleteLater();
                done(grouping->result());
            });
            grouping->setFuture(QtConcurrent::run(pool, [read] {
                QList<MediaItem> items;
                for (const QList<MediaItem> &batch : read.results())
                    items.append(batch);
                return MusicLibraryContents(std::move(items));
            }));
        });
        reading->setFuture(QtConcurrent::mapped(pool, batches, [](const QStringList &files) {
            QList<MediaItem> items;
            items.reserve(files.size());
            for (const QString &file : files)
                items.append(MusicFolderItemReader::read(file));
            return items;
        }));
    });
    listing->setFuture(QtConcurrent::run(pool, [folder] {
        const QStringList files = AudioFileSearch::findAudioFiles(folder);
        QList<QStringList> batches;
        for (qsizetype start = 0; start < files.size(); start += kBatch)
            batches.append(files.mid(start, kBatch));
        return batches;
    }));
}
