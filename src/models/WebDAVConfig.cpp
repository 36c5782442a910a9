/*
 * Holds one WebDAV server record: JSON reading and writing that checks the id and the port, the
 * keychain key for its password, and the addresses the client uses. Every address starts from
 * parsedServerURL, which applies the optional port. buildURL then sets a normalized folder path,
 * buildAuthenticatedURL rebuilds the scheme, credentials, host and port around a given path, and
 * baseURL uses the base path nearly as is. The presets make new records with fresh random ids.
 */
#include "models/WebDAVConfig.h"

#include "models/JsonObjectReader.h"
#include "models/JsonObjectWriter.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Joins a base path and a sub-path into a folder path with one "/" at each seam and at the end.
QString folderPath(const QString &basePath, const QString &subPath)
{
    QString path = basePath;
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    // With a sub-path, base "/music/" and sub "/rock" give "/music" + "/rock", then
    // "/music/rock/". With none, base "music" gives "/music/". Only the sub-path's leading slashes
    // are stripped, so sub "rock//" keeps its trailing ones.
    if (!subPath.isEmpty()) {
        while (path.endsWith(u'/'))
            path.chop(1);
        QString child = subPath;
        while (child.startsWith(u'/'))
            child.remove(0, 1);
        path += u'/' + child;
    }
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

} // namespace

WebDAVConfig::WebDAVConfig(QUuid id, QString name, QString serverURL, std::optional<int> port, QString username,
                           QString basePath, bool isEnabled, std::optional<QDateTime> lastSyncDate)
    : m_id(id)
    , m_name(std::move(name))
    , m_serverURL(std::move(serverURL))
    , m_port(port)
    , m_username(std::move(username))
    , m_basePath(std::move(basePath))
    , m_isEnabled(isEnabled)
    , m_lastSyncDate(std::move(lastSyncDate))
{
}

JsonResult<WebDAVConfig> WebDAVConfig::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return JsonResult<WebDAVConfig>::failure(u"a server record is not a JSON object"_s);
    JsonObjectReader reader(json.toObject(), JsonDateForm::SecondsSinceReferenceDate);
    const QString idText = reader.requiredString(u"id"_s);
    const QString name = reader.requiredString(u"name"_s);
    const QString serverURL = reader.requiredString(u"serverURL"_s);
    const std::optional<qint64> port = reader.optionalInteger(u"port"_s);
    const QString username = reader.requiredString(u"username"_s);
    const QString basePath = reader.requiredString(u"basePath"_s);
    const bool isEnabled = reader.requiredBool(u"isEnabled"_s);
    const std::optional<QDateTime> lastSyncDate = reader.optionalDate(u"lastSyncDate"_s);
    // Text that does not parse gives a null UUID. It is checked only when every read succeeded, so
    // an earlier read error is the one reported.
    const QUuid id = QUuid::fromString(idText);
    if (!reader.failed() && id.isNull())
        reader.fail(u"key \"id\" holds no UUID"_s);
    // The 64-bit value is clamped to -1..65536 before it is narrowed to int, so 4294967297 stays
    // out of range instead of wrapping to 1 and passing. The message shows the value as sent.
    if (!reader.failed() && port && !isValidPort(int(std::clamp<qint64>(*port, -1, kHighestPort + 1))))
        reader.fail(u"key \"port\" holds %1, which is no port"_s.arg(*port));
    if (reader.failed())
        return JsonResult<WebDAVConfig>::failure(reader.error());
    // By here any port lies in 1..65535, so the int conversion keeps its value.
    return JsonResult<WebDAVConfig>::success(WebDAVConfig(id, name, serverURL,
                                                          port ? std::optional<int>(int(*port)) : std::nullopt,
                                                          username, basePath, isEnabled, lastSyncDate));
}

JsonResult<QJsonObject> WebDAVConfig::toJson() const
{
    JsonObjectWriter writer(JsonDateForm::SecondsSinceReferenceDate);
    writer.writeString(u"id"_s, idText());
    writer.writeString(u"name"_s, m_name);
    writer.writeString(u"serverURL"_s, m_serverURL);
    writer.writeOptionalInteger(u"port"_s, m_port);
    writer.writeString(u"username"_s, m_username);
    writer.writeString(u"basePath"_s, m_basePath);
    writer.writeBool(u"isEnabled"_s, m_isEnabled);
    writer.writeOptionalDate(u"lastSyncDate"_s, m_lastSyncDate);
    // Any failure the writer recorded fails the whole object.
    if (writer.failed())
        return JsonResult<QJsonObject>::failure(writer.error());
    return JsonResult<QJsonObject>::success(writer.object());
}

QString WebDAVConfig::idText() const
{
    // Upper-cased, so the JSON id and the keychain key share one spelling.
    return m_id.toString(QUuid::WithoutBraces).toUpper();
}

QString WebDAVConfig::passwordKeychainKey() const
{
    // Depends only on the id, so renaming a server or changing its address keeps the same password
    // entry.
    return u"webdav_password_"_s + idText();
}

std::optional<QUrl> WebDAVConfig::parsedServerURL() const
{
    // StrictMode rejects malformed text instead of repairing it.
    QUrl url(m_serverURL, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // A stored port overrides any port written in the address, and an out-of-range stored port
    // makes the whole address unusable.
    if (m_port) {
        if (!isValidPort(*m_port))
            return std::nullopt;
        url.setPort(*m_port);
    }
    return url;
}

std::optional<QUrl> WebDAVConfig::buildURL(const QString &subPath) const
{
    std::optional<QUrl> url = parsedServerURL();
    if (!url)
        return std::nullopt;
    // Decoded mode: "%", "?", "#" and spaces in folder names become escapes, never syntax.
    url->setPath(folderPath(m_basePath, subPath), QUrl::DecodedMode);
    // The address can still fail to be valid once the path is set, and then nothing is returned.
    if (!url->isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> WebDAVConfig::buildAuthenticatedURL(const QString &path, const QString &password) const
{
    std::optional<QUrl> url = parsedServerURL();
    if (!url)
        return std::nullopt;
    // A fresh address is built rather than the parsed one edited, so only the scheme, host and
    // port carry over. Any path, query or fragment of the server address is dropped.
    QUrl address;
    // A server address without a scheme gets https.
    address.setScheme(url->scheme().isEmpty() ? u"https"_s : url->scheme());
    address.setUserName(m_username, QUrl::DecodedMode);
    address.setPassword(password, QUrl::DecodedMode);
    address.setHost(url->host(QUrl::FullyDecoded));
    // port() is -1 when none is set, which leaves the new address without a port.
    address.setPort(url->port());
    // The given path is used whole, with only a leading slash added; the base path is not
    // prefixed.
    address.setPath(path.startsWith(u'/') ? path : u'/' + path, QUrl::DecodedMode);
    // An empty host returns nothing here, a check that buildURL and baseURL do not make.
    if (!address.isValid() || address.host().isEmpty())
        return std::nullopt;
    return address;
}

std::optional<QUrl> WebDAVConfig::baseURL() const
{
    std::optional<QUrl> url = parsedServerURL();
    if (!url)
        return std::nullopt;
    // Unlike buildURL, no trailing slash is added and repeated slashes are kept: "/music/" stays
    // "/music/", and "music" becomes "/music".
    url->setPath(m_basePath.startsWith(u'/') ? m_basePath : u'/' + m_basePath, QUrl::DecodedMode);
    return url->isValid() ? url : std::nullopt;
}

WebDAVConfig WebDAVConfig::jianguoyunPreset(const QString &username, const QString &basePath)
{
    // No port is stored, so any port in the fixed address, or none, applies.
    return WebDAVConfig(QUuid::createUuid(), u"坚果云"_s, u"https://dav.jianguoyun.com"_s, std::nullopt, username,
                        basePath);
}

WebDAVConfig WebDAVConfig::nextcloudPreset(const QString &serverURL, const QString &username)
{
    // The base path comes from the user name, so "user" gives "/remote.php/dav/files/user", and an
    // empty name leaves a path ending in "files/".
    return WebDAVConfig(QUuid::createUuid(), u"NextCloud"_s, serverURL, std::nullopt, username,
                        u"/remote.php/dav/files/"_s + username);
}

WebDAVConfig WebDAVConfig::synologyPreset(const QString &serverURL, const QString &username, bool useHTTPS)
{
    // useHTTPS sets only the port, 5006 or 5005, which then overrides any port in serverURL; the
    // scheme still comes from serverURL.
    return WebDAVConfig(QUuid::createUuid(), u"群晖 NAS"_s, serverURL, useHTTPS ? 5006 : 5005, username,
                        u"/"_s + username);
}

const WebDAVConfig &WebDAVConfig::example()
{
    // Built once, so every call returns the same record with one random id for the life of the
    // program.
    static const WebDAVConfig sample(QUuid::createUuid(), u"示例服务器"_s, u"https://webdav.example.com"_s,
                                     std::nullopt, u"user"_s, u"/music"_s);
    return sample;
}
