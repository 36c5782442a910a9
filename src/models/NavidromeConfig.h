#pragma once

#include "models/JsonResult.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// One Navidrome (Subsonic) server the user added: how to reach it, which account to use and
// whether it is switched on. The password is never part of the record: it lives in the keychain
// under passwordKeychainKey().
//
// Equal, and hashed alike, over all seven fields; the service tells servers apart by id alone.
//
// The JSON form has the field names as keys; every key but "lastSyncDate" is required (decoding
// applies none of the constructor's defaults), the date is seconds since 2001-01-01 UTC and is
// left out when there is none, unknown keys are ignored.
class NavidromeConfig
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString serverURL READ serverURL CONSTANT)
    Q_PROPERTY(QString apiBasePath READ apiBasePath CONSTANT)
    Q_PROPERTY(QString username READ username CONSTANT)
    Q_PROPERTY(bool isEnabled READ isEnabled CONSTANT)

public:
    static inline const QString defaultApiBasePath = QStringLiteral("/rest");

    NavidromeConfig() = default;
    NavidromeConfig(QUuid id, QString name, QString serverURL, QString apiBasePath, QString username,
                    bool isEnabled, std::optional<QDateTime> lastSyncDate);
    // A new record with a fresh random id, the path "/rest", switched on.
    NavidromeConfig(QString name, QString serverURL, QString username,
                    std::optional<QDateTime> lastSyncDate = std::nullopt);

    static JsonResult<NavidromeConfig> fromJson(const QJsonValue &json);
    JsonResult<QJsonObject> toJson() const;

    const QUuid &id() const { return m_id; }
    // The canonical upper-case text of the id, as in keychain keys and song ids.
    QString idText() const;
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QString &serverURL() const { return m_serverURL; }
    void setServerURL(const QString &serverURL) { m_serverURL = serverURL; }
    const QString &apiBasePath() const { return m_apiBasePath; }
    void setApiBasePath(const QString &path) { m_apiBasePath = path; }
    const QString &username() const { return m_username; }
    void setUsername(const QString &username) { m_username = username; }
    bool isEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool enabled) { m_isEnabled = enabled; }
    const std::optional<QDateTime> &lastSyncDate() const { return m_lastSyncDate; }
    void setLastSyncDate(std::optional<QDateTime> date) { m_lastSyncDate = std::move(date); }

    // "navidrome_password_" + idText(): always 55 characters.
    QString passwordKeychainKey() const;
    // The server address (trimmed, one trailing slash dropped) joined with the API path (trimmed,
    // "/rest" when empty, a leading slash added). Nothing when the joined text does not parse or
    // names a port outside 1–65535.
    std::optional<QUrl> apiBaseURL() const;

    friend bool operator==(const NavidromeConfig &a, const NavidromeConfig &b);

private:
    QUuid m_id;
    QString m_name;
    QString m_serverURL;
    QString m_apiBasePath = defaultApiBasePath;
    QString m_username;
    bool m_isEnabled = true;
    std::optional<QDateTime> m_lastSyncDate;
};

size_t qHash(const NavidromeConfig &config, size_t seed = 0);

// The canonical upper-case text of a UUID, without braces.
QString uuidText(const QUuid &id);

Q_DECLARE_METATYPE(NavidromeConfig)
