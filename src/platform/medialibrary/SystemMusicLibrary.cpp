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

void SystemMusicLibrary::scan(std::function<void(const MusicLibraryContents &)> done)
{
    // What one pool task made of a batch of files.
    struct ReadBatch
    {
        QList<MediaItem> items;
        qint64 unreadableFiles = 0;
    };
    const QString folder = m_musicFolder;
    QThreadPool *pool = m_pool;
    auto *listing = new QFutureWatcher<AudioFileSearch::Listing>(this);
    connect(listing, &QFutureWatcherBase::finished, this, [this, listing, pool, done] {
        const AudioFileSearch::Listing found = listing->result();
        listing->deleteLater();
        constexpr qsizetype kBatch = 256;
        QList<QStringList> batches;
        for (qsizetype start = 0; start < found.files.size(); start += kBatch)
            batches.append(found.files.mid(start, kBatch));
        // A watcher hears of every result on the main thread: files are read in batches, so a
        // folder of 20,000 tracks costs it under a hundred small events, not 20,000.
        auto *reading = new QFutureWatcher<ReadBatch>(this);
        connect(reading, &QFutureWatcherBase::finished, this,
                [this, reading, pool, done, unreadableFolders = found.unreadableFolders] {
            // Gathering the tracks and grouping them walks the whole library: on the pool too,
            // so the main thread only receives the finished contents.
            const QFuture<ReadBatch> read = reading->future();
            reading->deleteLater();
            auto *grouping = new QFutureWatcher<MusicLibraryContents>(this);
            connect(grouping, &QFutureWatcherBase::finished, this, [grouping, done] {
                grouping->deleteLater();
                done(grouping->result());
            });
            grouping->setFuture(QtConcurrent::run(pool, [read, unreadableFolders] {
                QList<MediaItem> items;
                qint64 unreadableFiles = 0;
                for (const ReadBatch &batch : read.results()) {
                    items.append(batch.items);
                    unreadableFiles += batch.unreadableFiles;
                }
                qInfo().noquote() << QStringLiteral("🎵 音乐文件夹: 扫描完成，共 %1 首歌曲，跳过 %2 个无法读取的文件、%3 个无法读取的文件夹")
                                         .arg(items.size())
                                         .arg(unreadableFiles)
                                         .arg(unreadableFolders);
                return MusicLibraryContents(std::move(items));
            }));
        });
        reading->setFuture(QtConcurrent::mapped(pool, batches, [](const QStringList &files) {
            ReadBatch batch;
            batch.items.reserve(files.size());
            for (const QString &file : files) {
                if (std::optional<MediaItem> item = MusicFolderItemReader::read(file))
                    batch.items.append(std::move(*item));
                else
                    ++batch.unreadableFiles;
            }
            return batch;
        }));
    });
    listing->setFuture(QtConcurrent::run(pool, [folder] { return AudioFileSearch::search(folder); }));
}
