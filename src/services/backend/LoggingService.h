#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class BackendAddress;
class BackendClient;
class DefaultsStore;
class DeviceIdentifierStore;

// Records usage events in a queue that survives restarts ("pending_logs") and uploads the whole
// queue to the backend: every 300 s, when a recording leaves 50 or more events queued, and when
// the window goes to the background. Only a reply that confirms success removes what was sent.
//
// Each queued event carries a local id (never sent or stored) so an upload removes exactly the
// events it sent; one recorded meanwhile stays, even in the same second. One upload runs at a
// time: a trigger during an upload makes one more upload follow it. The queue holds at most
// 1,000 events; beyond that the oldest are dropped, with a console line.
//
// Main thread only.
class LoggingService : public QObject
{
    Q_OBJECT

public:
    static inline const QString pendingLogsKey = QStringLiteral("pending_logs");
    static constexpr int batchSize = 50;
    static constexpr int maximumQueuedEvents = 1000;

    struct Dependencies
    {
        DefaultsStore *defaults = nullptr;
        BackendClient *client = nullptr;
        std::function<QDateTime()> clock;
        std::chrono::milliseconds uploadInterval{std::chrono::seconds(300)};
    };

    explicit LoggingService(Dependencies dependencies, QObject *parent = nullptr);
    ~LoggingService() override;

    static LoggingService &shared();

    void log(const QString &action, const QJsonObject &details = {});
    void logPlaySong(const QString &songId, const QString &songName, const QString &source);
    void logSearch(const QString &keyword, const QString &source, int resultCount);
    void logFavorite(const QString &songId, const QString &songName, bool isFavorite);
    void logCreatePlaylist(const QString &name);
    void logAppLaunch();
    void logAppBackground();
    void logImportLocalMusic(int count);
    void logConnectService(const QString &serviceName, bool success);
    // One upload now; finished runs when it is over (also when nothing was sent).
    void forceUpload(std::function<void()> finished = {});

    // The queued event records, oldest first, as they are stored and sent.
    QList<QJsonObject> pendingLogs() const;
    bool isUploading() const { return m_uploading; }

signals:
    // After every upload that reached its end (sent or not).
    void uploadFinished();

private:
    struct QueuedEvent
    {
        quint64 localId;
        QJsonObject record;
    };

    void uploadLogs(std::function<void()> finished = {});
    void finishUpload(const QList<quint64> &sent, bool succeeded);
    void loadPendingLogs();
    void savePendingLogs();

    DefaultsStore &m_defaults;
    BackendClient &m_client;
    std::unique_ptr<BackendAddress> m_address;
    std::unique_ptr<DeviceIdentifierStore> m_deviceIdentifier;
    std::function<QDateTime()> m_clock;
    QTimer m_uploadTimer;

    QList<QueuedEvent> m_pendingLogs;
    quint64 m_nextLocalId = 1;
    bool m_uploading = false;
    bool m_uploadAgain = false;
    QList<std::function<void()>> m_waitingForUpload;
};
