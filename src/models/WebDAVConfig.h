#pragma once

#include "models/JsonResult.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// One WebDAV server as the user entered it. The password is never a field: it lives in the
// keychain under passwordKeychainKey().
//
// Records are equal, and hash alike, when their ids are equal: an edited record equals its older
// version. The JSON form has the keys "id" (upper-case UUID text), "name", "serverURL", "port"
// (left out when absent), "username", "basePath", "isEnabled" and "lastSyncDate" (seconds since
// 2001-01-01 UTC, left out when absent); every key but the two optional ones is required.
class WebDAVConfig
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString serverURL READ serverURL CONSTANT)
    Q_PROPERTY(int port READ portOrZero CONSTANT) // 0 when absent
    Q_PROPERTY(QString username READ username CONSTANT)
    Q_PROPERTY(QString basePath READ basePath CONSTANT)
    Q_PROPERTY(bool isEnabled READ isEnabled CONSTANT)
    Q_PROPERTY(QDateTime lastSyncDate READ lastSyncDateOrInvalid CONSTANT) // invalid when absent

public:
    static constexpr int kLowestPort = 1;
    static constexpr int kHighestPort = 65535;

    WebDAVConfig() = default;
    WebDAVConfig(QUuid id, QString name, QString serverURL, std::optional<int> port, QString username,
                 QString basePath = QStringLiteral("/"), bool isEnabled = true,
                 std::optional<QDateTime> lastSyncDate = std::nullopt);

    static JsonResult<WebDAVConfig> fromJson(const QJsonValue &json);
    JsonResult<QJsonObject> toJson() const;

    const QUuid &id() const { return m_id; }
    // The id as 36 upper-case characters.
    QString idText() const;
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QString &serverURL() const { return m_serverURL; }
    void setServerURL(const QString &address) { m_serverURL = address; }
    const std::optional<int> &port() const { return m_port; }
    void setPort(std::optional<int> port) { m_port = port; }
    const QString &username() const { return m_username; }
    void setUsername(const QString &username) { m_username = username; }
    const QString &basePath() const { return m_basePath; }
    void setBasePath(const QString &path) { m_basePath = path; }
    bool isEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool enabled) { m_isEnabled = enabled; }
    const std::optional<QDateTime> &lastSyncDate() const { return m_lastSyncDate; }
    void setLastSyncDate(std::optional<QDateTime> date) { m_lastSyncDate = std::move(date); }

    static bool isValidPort(int port) { return port >= kLowestPort && port <= kHighestPort; }

    QString passwordKeychainKey() const;

    // The address of a folder below the base path, ending in "/". Nothing when the server address
    // does not parse.
    std::optional<QUrl> buildURL(const QString &subPath = QString()) const;
    // The address of one file (its full path on the server) with the user name and password in
    // it.
    std::optional<QUrl> buildAuthenticatedURL(const QString &path, const QString &password) const;
    // The base folder's address, without a trailing "/" added.
    std::optional<QUrl> baseURL() const;

    static WebDAVConfig jianguoyunPreset(const QString &username = QString(), const QString &basePath = QStringLiteral("/dav"));
    static WebDAVConfig nextcloudPreset(const QString &serverURL, const QString &username);
    static WebDAVConfig synologyPreset(const QString &serverURL, const QString &username, bool useHTTPS = true);
    static const WebDAVConfig &example();

    friend bool operator==(const WebDAVConfig &a, const WebDAVConfig &b) { return a.m_id == b.m_id; }

private:
    int portOrZero() const { return m_port.value_or(0); }
    QDateTime lastSyncDateOrInvalid() const { return m_lastSyncDate.value_or(QDateTime()); }
    // serverURL parsed, with the record's port applied; nothing when it does not parse.
    std::optional<QUrl> parsedServerURL() const;

    QUuid m_id;
    QString m_name;
    QString m_serverURL;
    std::optional<int> m_port;
    QString m_username;
    QString m_basePath = QStringLiteral("/");
    bool m_isEnabled = true;
    std::optional<QDateTime> m_lastSyncDate;
};

inline size_t qHash(const WebDAVConfig &config, size_t seed = 0)
{
    return qHash(config.id(), seed);
}

Q_DECLARE_METATYPE(WebDAVConfig)
