#pragma once

#include "models/Song.h"
#include "models/WebDAVConfig.h"
#include "models/WebDAVError.h"
#include "platform/LatestRequest.h"
#include "services/library/ScannedSongSource.h"
#include "services/webdav/PropfindResult.h"
#include "services/webdav/WebDAVScan.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <chrono>
#include <functional>
#include <optional>

class DefaultsStore;
class HttpSession;

// The WebDAV client: the saved servers ("webdav_configs"), the songs found by scanning them
// ("webdav_songs", without addresses), and the connection, test and scan state the cloud screens
// and the library tab show. Passwords live only in the keychain; the songs' addresses, which
// carry them, are rebuilt from it at start and never stored.
//
// Listing a folder is one WebDAVListing (PROPFIND of depth 1, Basic or Digest); the listings of one
// scan share one HttpSession (kept-alive connections, several folders at once). Credentials go
// only to the server record's own origin (a redirect elsewhere is refused). A 2xx reply that is not
// a WebDAV multistatus is an error, never an empty folder.
//
// The song list reaches the settings as one JSON text, worked out on the thread pool (50,000 songs
// take a second or two) and stored when it is ready; the newest list wins, and a list still being
// worked out when the service ends is stored then.
//
// Main thread only; network replies arrive there and the window stays free while they run.
// Every published property notifies on every assignment. The library takes the scanned songs
// through ScannedSongSource, which hears only webDAVSongsChanged.
class WebDAVService : public QObject, public ScannedSongSource
{
    Q_OBJECT
    Q_PROPERTY(QList<WebDAVConfig> configs READ configs NOTIFY configsChanged)
    Q_PROPERTY(QVariant currentConfig READ currentConfigValue NOTIFY currentConfigChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool isTesting READ isTesting NOTIFY isTestingChanged)
    Q_PROPERTY(QList<Song> webDAVSongs READ webDAVSongs NOTIFY webDAVSongsChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged) // empty = none
    Q_PROPERTY(double scanProgress READ scanProgress NOTIFY scanProgressChanged) // 0…1
    Q_PROPERTY(QDateTime lastScanDate READ lastScanDateValue NOTIFY lastScanDateChanged) // invalid = none

public:
    // The keychain calls, replaceable so tests can lock it.
    struct Keychain
    {
        std::function<bool(const QString &password, const QString &key)> save;
        std::function<std::optional<QString>(const QString &key)> get;
        std::function<bool(const QString &key)> remove;

        static Keychain system();
    };

    struct Dependencies
    {
        DefaultsStore *defaults = nullptr;
        Keychain keychain = Keychain::system();
        std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };
        // The longest one folder listing may take, however slowly the server sends it.
        std::chrono::milliseconds listingDeadline = std::chrono::seconds(120);
    };

    explicit WebDAVService(Dependencies dependencies, QObject *parent = nullptr);
    ~WebDAVService() override;
    static WebDAVService &shared();

    // Published state.
    const QList<WebDAVConfig> &configs() const { return m_configs; }
    const std::optional<WebDAVConfig> &currentConfig() const { return m_currentConfig; }
    bool isConnected() const { return m_isConnected; }
    bool isScanning() const { return m_isScanning; }
    bool isTesting() const { return m_isTesting; }
    const QList<Song> &webDAVSongs() const { return m_webDAVSongs; }
    const std::optional<QString> &error() const { return m_error; }
    double scanProgress() const { return m_scanProgress; }
    const std::optional<QDateTime> &lastScanDate() const { return m_lastScanDate; }

    // The arguments are taken by value: a caller may pass an element of the lists they change.

    // Adds or replaces the server and stores its password. Returns a Chinese message the form
    // shows when it cannot (a port outside 1–65535, a keychain that refuses the password), and
    // then nothing changes.
    std::optional<QString> saveConfig(WebDAVConfig config, const QString &password);
    // Removes the server, its password and its songs.
    void deleteConfig(WebDAVConfig config);
    QList<Song> getSongs(const WebDAVConfig &config) const;
    void clearAllSongs();
    // Rebuilds the addresses of the server's songs from its keychain password.
    void refreshSongURLs(const WebDAVConfig &config);
    // Gives back their addresses to songs that lost them because a password could not be read
    // (a keychain still locked at start). Cheap when nothing is missing.
    Q_INVOKABLE void refreshMissingSongURLs();
    // The cached entry with this id takes the song's title, artist, album, duration, lyrics and
    // cover bytes, and the list is saved.
    void updateSongMetadata(Song song);
    // The cached song with this id.
    std::optional<Song> song(const QString &songId) const;

    using Completion = std::function<void(std::optional<WebDAVError> error)>;
    // Lists the record's base folder with the given password; no other state than isTesting.
    void testConnection(const WebDAVConfig &config, const QString &password, Completion done = {});
    // Lists the base folder with the keychain password and remembers the server as connected.
    void connect(const WebDAVConfig &config, Completion done = {});
    Q_INVOKABLE void disconnect();
    // Walks the server and replaces its songs; every failure ends in error(). A walk that did
    // not read every folder (a sub-folder whose listing failed, a failed base folder, a cancel)
    // adds the songs it read and removes none; skipped sub-folders are told in error() as
    // "N 个文件夹无法读取".
    void scanMusic(const WebDAVConfig &config, std::function<void()> done = {});
    // Ends the running scan with what it read, and the servers scanAllConfigs() still has to scan.
    Q_INVOKABLE void cancelScan();
    // Scans every enabled server, one after another; the future finishes when the last scan has
    // (a failed one included: its failure is in error()).
    QFuture<void> scanAllConfigs() override;

    // ScannedSongSource: the scanned songs and their change notice.
    QList<Song> songs() const override { return m_webDAVSongs; }
    QMetaObject::Connection onSongsChanged(QObject *context, std::function<void()> changed) override;

signals:
    void configsChanged();
    void currentConfigChanged();
    void isConnectedChanged();
    void isScanningChanged();
    void isTestingChanged();
    void webDAVSongsChanged();
    void errorChanged();
    void scanProgressChanged();
    void lastScanDateChanged();

private:
    void setConfigs(const QList<WebDAVConfig> &configs);
    void setCurrentConfig(const std::optional<WebDAVConfig> &config);
    void setIsConnected(bool value);
    void setIsScanning(bool value);
    void setIsTesting(bool value);
    void setWebDAVSongs(const QList<Song> &songs);
    void setError(const std::optional<QString> &error);
    void setScanProgress(double value);
    void setLastScanDate(const std::optional<QDateTime> &date);
    QVariant currentConfigValue() const;
    QString errorText() const { return m_error.value_or(QString()); }
    QDateTime lastScanDateValue() const { return m_lastScanDate.value_or(QDateTime()); }

    void loadConfigs();
    void saveConfigs();
    void loadCachedSongs();
    void saveCachedSongs();
    // Keeps a stored value that cannot be read (wholly or in part) under a new key.
    void keepStoredValueAside(const QString &key, const QVariant &stored);
    std::optional<QString> readPassword(const WebDAVConfig &config) const;
    void refreshSongURLs(const WebDAVConfig &config, const QString &password, bool onlyMissing);
    void scanNext(QList<WebDAVConfig> remaining, quint64 generation, std::function<void()> done);
    void finishScan(const WebDAVConfig &config, WebDAVScan::Outcome outcome);
    // The listing's work is parented to context; it goes out on the session's connections.
    void list(HttpSession &session, const QUrl &address, const QString &username, const QString &password,
              QObject *context, std::function<void(PropfindResult)> done);
    // Lists the base folder on a session of its own.
    void listBaseFolder(const WebDAVConfig &config, const QString &password, std::function<void(PropfindResult)> done);

    Dependencies m_dependencies;

    QList<WebDAVConfig> m_configs;
    std::optional<WebDAVConfig> m_currentConfig;
    bool m_isConnected = false;
    bool m_isScanning = false;
    bool m_isTesting = false;
    QList<Song> m_webDAVSongs;
    std::optional<QString> m_error;
    double m_scanProgress = 0.0;
    std::optional<QDateTime> m_lastScanDate;
    QPointer<WebDAVScan> m_activeScan;
    LatestRequest m_songsEncoding;
    // The newest song list has not reached the settings yet.
    bool m_songsUnsaved = false;
    // Moves on with every cancel; a scan of all servers stops when it changed.
    quint64 m_scanAllGeneration = 0;
};
