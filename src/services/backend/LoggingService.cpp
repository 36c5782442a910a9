/*
 * Queues event records under increasing local ids, saves the whole queue to the defaults store
 * after each change, and uploads it to the "logs" endpoint on a timer, when a batch fills, on
 * backgrounding or on demand. Only one upload is in flight at a time: a trigger during it sets
 * m_uploadAgain and queues its callback, and finishUpload runs those callbacks, after one
 * follow-up upload when needed. On success only the events that were sent are removed, matched by
 * local id, so events logged in the meantime stay queued.
 */
#include "services/backend/LoggingService.h"

#include "models/BackendReplyDocument.h"
#include "platform/DefaultsStore.h"
#include "platform/DeviceInfo.h"
#include "platform/LogCategories.h"
#include "platform/SharedInstance.h"
#include "platform/VersionInfo.h"
#include "services/backend/BackendAddress.h"
#include "services/backend/BackendClient.h"
#include "services/backend/DeviceIdentifierStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

LoggingService::LoggingService(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_defaults(*dependencies.defaults)
    , m_client(*dependencies.client)
    , m_address(std::make_unique<BackendAddress>(*dependencies.defaults))
    , m_deviceIdentifier(std::make_unique<DeviceIdentifierStore>(*dependencies.defaults))
    , m_clock(dependencies.clock ? std::move(dependencies.clock) : [] { return QDateTime::currentDateTimeUtc(); })
{
    // Loaded before the timer starts, so local ids continue after the loaded events and the first
    // upload sees them.
    loadPendingLogs();
    m_uploadTimer.setInterval(dependencies.uploadInterval);
    connect(&m_uploadTimer, &QTimer::timeout, this, [this] { uploadLogs(); });
    m_uploadTimer.start();
}

LoggingService::~LoggingService() = default;

LoggingService &LoggingService::shared()
{
    return SharedInstance<LoggingService>::current();
}

void LoggingService::log(const QString &action, const QJsonObject &details)
{
    const QJsonObject record{{u"action"_s, action},
                             {u"details"_s, details},
                             {u"timestamp"_s, m_clock().toUTC().toString(Qt::ISODate)}};
    // Local ids only grow, so an event keeps its id across an upload and can be matched by it when
    // removed afterwards.
    m_pendingLogs.append({m_nextLocalId++, record});
    // The excess is dropped from the front: with a cap of 3 and 4 queued, the oldest one goes.
    if (m_pendingLogs.size() > maximumQueuedEvents) {
        const qsizetype dropped = m_pendingLogs.size() - maximumQueuedEvents;
        m_pendingLogs.remove(0, dropped);
        qCInfo(lcBackend).noquote() << u"[LoggingService] 待上传日志超过 %1 条，丢弃最早的 %2 条"_s.arg(maximumQueuedEvents).arg(dropped);
    }
    // The queue is saved after every record, so events not yet uploaded survive a restart.
    savePendingLogs();
    // Reaching batchSize triggers an upload; if one is already running, this only marks another to
    // follow.
    if (m_pendingLogs.size() >= batchSize)
        uploadLogs();
}

void LoggingService::logPlaySong(const QString &songId, const QString &songName, const QString &source)
{
    log(u"play_song"_s, {{u"song_id"_s, songId}, {u"song_name"_s, songName}, {u"source"_s, source}});
}

void LoggingService::logSearch(const QString &keyword, const QString &source, int resultCount)
{
    log(u"search"_s, {{u"keyword"_s, keyword}, {u"source"_s, source}, {u"result_count"_s, resultCount}});
}

void LoggingService::logFavorite(const QString &songId, const QString &songName, bool isFavorite)
{
    log(isFavorite ? u"add_favorite"_s : u"remove_favorite"_s, {{u"song_id"_s, songId}, {u"song_name"_s, songName}});
}

void LoggingService::logCreatePlaylist(const QString &name)
{
    log(u"create_playlist"_s, {{u"playlist_name"_s, name}});
}

void LoggingService::logAppLaunch()
{
    log(u"app_launch"_s, {{u"device_model"_s, DeviceInfo::model()}, {u"system_version"_s, DeviceInfo::systemVersion()}});
}

void LoggingService::logAppBackground()
{
    log(u"app_background"_s);
    // Uploaded at once rather than waiting for the timer.
    uploadLogs();
}

void LoggingService::logImportLocalMusic(int count)
{
    log(u"import_local_music"_s, {{u"count"_s, count}});
}

void LoggingService::logConnectService(const QString &serviceName, bool success)
{
    log(u"connect_service"_s, {{u"service"_s, serviceName}, {u"success"_s, success}});
}

void LoggingService::forceUpload(std::function<void()> finished)
{
    uploadLogs(std::move(finished));
}

QList<QJsonObject> LoggingService::pendingLogs() const
{
    QList<QJsonObject> records;
    records.reserve(m_pendingLogs.size());
    for (const QueuedEvent &event : m_pendingLogs)
        records.append(event.record);
    return records;
}

void LoggingService::uploadLogs(std::function<void()> finished)
{
    // One upload at a time: a trigger during it marks a follow-up and leaves its callback for
    // finishUpload.
    if (m_uploading) {
        m_uploadAgain = true;
        if (finished)
            m_waitingForUpload.append(std::move(finished));
        return;
    }
    // Captures finished by reference; it is called only before finished is moved below.
    const auto nothingSent = [&finished] {
        if (finished)
            finished();
    };
    const std::optional<QUrl> address = m_address->endpoint({u"logs"_s});
    // Nothing queued or no backend: finished runs now, and m_uploading stays false.
    if (m_pendingLogs.isEmpty() || !address) {
        nothingSent();
        return;
    }
    // The ids of exactly the events in this body, so finishUpload removes only these.
    QList<quint64> sent;
    QJsonArray logs;
    for (const QueuedEvent &event : std::as_const(m_pendingLogs)) {
        sent.append(event.localId);
        logs.append(event.record);
    }
    const QJsonObject body{{u"device_id"_s, m_deviceIdentifier->deviceId()},
                           {u"logs"_s, logs},
                           {u"app_version"_s, VersionInfo::version()},
                           {u"os_version"_s, DeviceInfo::systemDescription()}};
    m_uploading = true;
    if (finished)
        m_waitingForUpload.append(std::move(finished));
    m_client.post(*address, body, [this, sent](const BackendReply &reply) {
        bool succeeded = false;
        if (reply.transportFailed) {
            qCInfo(lcBackend).noquote() << u"[LoggingService] 上传错误: "_s + reply.transportError;
        } else if (!reply.succeeded()) {
            qCInfo(lcBackend).noquote() << u"[LoggingService] 上传失败，稍后重试"_s;
        } else if (const auto object = BackendReplyDocument::object(reply.body); !object.ok()) {
            qCInfo(lcBackend).noquote() << u"[LoggingService] 上传错误: 服务器返回的数据格式不正确"_s;
        } else {
            succeeded = object.value().value(u"success"_s) == QJsonValue(true);
        }
        finishUpload(sent, succeeded);
    });
}

void LoggingService::finishUpload(const QList<quint64> &sent, bool succeeded)
{
    if (succeeded) {
        const QSet<quint64> sentIds(sent.cbegin(), sent.cend());
        // Removed by id rather than by count, so events logged during the upload stay, and sent
        // events the cap already dropped are simply not found.
        m_pendingLogs.removeIf([&sentIds](const QueuedEvent &event) { return sentIds.contains(event.localId); });
        savePendingLogs();
        qCInfo(lcBackend).noquote() << u"[LoggingService] 成功上传 %1 条日志"_s.arg(sent.size());
    }
    m_uploading = false;
    // Taken before the follow-up starts, so callbacks of later triggers join a fresh list.
    const QList<std::function<void()>> waiting = std::exchange(m_waitingForUpload, {});
    // Another trigger came during the upload: one more follows, but not after a failure, which
    // waits for the next trigger like any failed upload.
    const bool again = std::exchange(m_uploadAgain, false) && succeeded && !m_pendingLogs.isEmpty();
    // Emitted after a failure as well, before any callback runs.
    emit uploadFinished();
    if (again) {
        // The follow-up takes over the earlier callbacks; they run when it ends, or at once if it
        // sends nothing.
        uploadLogs([waiting] {
            for (const auto &callback : waiting)
                callback();
        });
        return;
    }
    for (const auto &callback : waiting)
        callback();
}

void LoggingService::loadPendingLogs()
{
    // An absent key leaves the queue empty.
    const QVariant stored = m_defaults.value(pendingLogsKey);
    if (!stored.isValid())
        return;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray());
    QList<QueuedEvent> events;
    // The stored value is readable only as a byte array holding a JSON array of objects; anything
    // else leaves the queue empty.
    bool readable = stored.typeId() == QMetaType::QByteArray && document.isArray();
    for (const QJsonValue &value : document.array()) {
        readable = readable && value.isObject();
        events.append({m_nextLocalId++, value.toObject()});
    }
    if (!readable) {
        // Kept aside rather than overwritten by the next recording.
        m_defaults.setValue(pendingLogsKey + u".unreadable"_s, stored);
        return;
    }
    m_pendingLogs = std::move(events);
}

void LoggingService::savePendingLogs()
{
    QJsonArray array;
    for (const QueuedEvent &event : std::as_const(m_pendingLogs))
        array.append(event.record);
    // Stored as compact JSON bytes, the form loadPendingLogs accepts.
    m_defaults.setValue(pendingLogsKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
}
