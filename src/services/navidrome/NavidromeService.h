#pragma once

#include "models/NavidromeConfig.h"
#include "models/Song.h"
#include "models/SubsonicReply.h"
#include "services/navidrome/NavidromeServiceError.h"
#include "services/navidrome/SubsonicRequestSigner.h"
#include "services/navidrome/SubsonicTransport.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class DefaultsStore;
class QNetworkAccessManager;

// The Navidrome (Subsonic) client: the user's servers (records as one JSON array under
// "navidrome_configs" in the defaults store, passwords in the keychain under each record's
// passwordKeychainKey()), the connection test, connecting to one server at a time, the connected
// server's random songs and search results as library songs whose cover and stream addresses are
// signed Subsonic requests, and the lyrics of a Navidrome song.
//
// Every request is a signed GET (SubsonicRequestSigner) through one SubsonicTransport (30 s
// without a byte, 60 s in all, replies capped in size); replies are decoded strictly
// (SubsonicReply). Failures reach the user as Chinese texts: in a completion's error or in the
// published error property; signed addresses appear in neither.
//
// Main thread only: every operation starts there, and its completion and every change of the
// published state happen there. Records are told apart by id alone. A load or search that is
// overtaken by a newer one is dropped when it ends.
class NavidromeService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<NavidromeConfig> configs READ configs NOTIFY configsChanged)
    Q_PROPERTY(QVariant currentConfig READ currentConfigValue NOTIFY currentConfigChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool isTesting READ isTesting NOTIFY isTestingChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged) // empty = no error
    Q_PROPERTY(QList<Song> songs READ songs NOTIFY songsChanged)

public:
    static inline const QString configsKey = QStringLiteral("navidrome_configs");

    // Where server passwords are kept; the keychain unless a test gives its own.
    struct PasswordStore
    {
        std::function<bool(const QString &password, const QString &key)> save;
        std::function<std::optional<QString>(const QString &key)> get;
        std::function<bool(const QString &key)> remove;

        static PasswordStore keychain();
    };

    struct Dependencies
    {
        DefaultsStore *defaults = nullptr;
        QNetworkAccessManager *network = nullptr;
        PasswordStore passwords = PasswordStore::keychain();
        SubsonicTransport::Timeouts timeouts;
        std::function<QDateTime()> clock = &QDateTime::currentDateTimeUtc;
    };

    // Reads the stored servers. A stored value that cannot be read whole is kept aside under
    // "navidrome_configs.unreadable.<time>" before anything is written over it; the records that
    // can be read are kept.
    explicit NavidromeService(Dependencies dependencies, QObject *parent = nullptr);

    static NavidromeService &shared();

    // Empty when the operation succeeded, else why it failed.
    using Completion = std::function<void(const std::optional<NavidromeServiceError> &failure)>;
    using LyricsCompletion = std::function<void(const std::optional<QString> &lyrics)>;

    const QList<NavidromeConfig> &configs() const { return m_configs; }
    const std::optional<NavidromeConfig> &currentConfig() const { return m_currentConfig; }
    bool isConnected() const { return m_isConnected; }
    bool isTesting() const { return m_isTesting; }
    bool isSearching() const { return m_isSearching; }
    const std::optional<QString> &error() const { return m_error; }
    const QList<Song> &songs() const { return m_songs; }

    // Stores the password, then the record (replacing the one with the same id in its place, or
    // appended). Nothing is stored when the password cannot be kept or the list cannot be
    // written; the failure says so.
    std::optional<NavidromeServiceError> saveConfig(const NavidromeConfig &config, const QString &password);
    // Removes the password and every record with the record's id; ends the connection to it.
    void deleteConfig(const NavidromeConfig &config);

    // Pings a record that need not be saved; changes nothing but isTesting.
    void testConnection(const NavidromeConfig &config, const QString &password, Completion completion);
    // Pings a saved record with its stored password and connects to it on success.
    void connect(const NavidromeConfig &config, Completion completion = {});
    void disconnect();

    // The connected server's random songs (200 by default) replace songs.
    void loadDefaultSongs(int songCount = 200);
    // The connected server's search results (120 by default) replace songs; blank text empties them.
    void searchSongs(const QString &query, int songCount = 120);

    // The lyrics of a Navidrome song from its own server: by song id, then by artist and title.
    // Nothing for any other song or on any failure; the completion always runs (at once when no
    // request is sent).
    void lyrics(const Song &song, LyricsCompletion completion);

signals:
    void configsChanged();
    void currentConfigChanged();
    void isConnectedChanged();
    void isTestingChanged();
    void isSearchingChanged();
    void errorChanged();
    void songsChanged();

private:
    struct SubsonicContext
    {
        NavidromeConfig config;
        QString songId;
        QString password;
    };

    QVariant currentConfigValue() const;
    QString errorText() const { return m_error.value_or(QString()); }
    void setConfigs(QList<NavidromeConfig> configs);
    void setCurrentConfig(const std::optional<NavidromeConfig> &config);
    void setIsConnected(bool value);
    void setIsTesting(bool value);
    void setIsSearching(bool value);
    void setError(const std::optional<QString> &error);
    void setSongs(QList<Song> songs);

    void loadConfigs();
    void keepStoredValueAside(const QVariant &stored);
    bool saveConfigs(const QList<NavidromeConfig> &configs);

    // Completes with the failure, or nothing when the server answered the ping with "ok".
    void ping(const NavidromeConfig &config, const QString &password, Completion completion);
    // The shared road of the random-song load and the search.
    void loadSongs(const QString &endpoint, const SubsonicRequestSigner::QueryItems &items,
                   const QString &httpFailureText, bool searchReply);
    Song makeSong(const SubsonicSong &song, const NavidromeConfig &config, const QString &password) const;

    std::optional<SubsonicContext> resolveSubsonicContext(const Song &song) const;
    void lyricsBySongId(const SubsonicContext &context, LyricsCompletion completion);
    void lyricsByArtistTitle(const NavidromeConfig &config, const QString &password, const QString &artist,
                             const QString &title, LyricsCompletion completion);
    void requestLyrics(const NavidromeConfig &config, const QString &password, const QString &endpoint,
                       const SubsonicRequestSigner::QueryItems &items, LyricsCompletion completion);

    // Immutable after construction.
    Dependencies m_dependencies;
    SubsonicRequestSigner m_signer;
    SubsonicTransport *m_transport;

    // Published, main thread only.
    QList<NavidromeConfig> m_configs;
    std::optional<NavidromeConfig> m_currentConfig;
    bool m_isConnected = false;
    bool m_isTesting = false;
    bool m_isSearching = false;
    std::optional<QString> m_error;
    QList<Song> m_songs;

    // Counts song loads and searches; only the newest one's reply is applied.
    quint64 m_songRequest = 0;
    // Counts connects; only the newest one's outcome is applied.
    quint64 m_connectRequest = 0;
};
