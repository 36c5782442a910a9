/*
 * Builds, encodes and decodes server records, and turns a record's address fields into the base
 * URL of the Subsonic API. Decoding reads every key through one JsonObjectReader and checks for
 * failure once at the end, so the constructor may run on partly read values. Encoding does the
 * same with a JsonObjectWriter and the same date form. Equality and hashing cover every field, and
 * uuidText supplies the id text used in keychain keys.
 */
#include "models/NavidromeConfig.h"

#include "models/JsonObjectReader.h"
#include "models/JsonObjectWriter.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

NavidromeConfig::NavidromeConfig(QUuid id, QString name, QString serverURL, QString apiBasePath,
                                 QString username, bool isEnabled, std::optional<QDateTime> lastSyncDate)
    : m_id(id)
    , m_name(std::move(name))
    , m_serverURL(std::move(serverURL))
    , m_apiBasePath(std::move(apiBasePath))
    , m_username(std::move(username))
    , m_isEnabled(isEnabled)
    , m_lastSyncDate(std::move(lastSyncDate))
{
}

// Delegates to the full constructor, so the default path and the enabled flag are set in one
// place; each call draws a different id.
NavidromeConfig::NavidromeConfig(QString name, QString serverURL, QString username,
                                 std::optional<QDateTime> lastSyncDate)
    : NavidromeConfig(QUuid::createUuid(), std::move(name), std::move(serverURL), defaultApiBasePath,
                      std::move(username), true, std::move(lastSyncDate))
{
}

JsonResult<NavidromeConfig> NavidromeConfig::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return JsonResult<NavidromeConfig>::failure(u"a server record is not a JSON object"_s);
    // Dates are read as seconds since the reference date, the same form toJson writes, so a stored
    // record reads back unchanged.
    JsonObjectReader reader(json.toObject(), JsonDateForm::SecondsSinceReferenceDate);
    const QString idString = reader.requiredString(u"id"_s);
    const QUuid id = QUuid::fromString(idString);
    // Checked only after a successful read, so a missing id reports that fault instead of this
    // one; QUuid::fromString gives a null UUID for text it cannot parse.
    if (!reader.failed() && id.isNull())
        reader.fail(u"key \"id\" holds no UUID"_s);
    // The record is built before the failure check; when the reader has failed, the record is
    // dropped, so its fallback values never reach the caller.
    NavidromeConfig config(id, reader.requiredString(u"name"_s), reader.requiredString(u"serverURL"_s),
                           reader.requiredString(u"apiBasePath"_s), reader.requiredString(u"username"_s),
                           reader.requiredBool(u"isEnabled"_s), reader.optionalDate(u"lastSyncDate"_s));
    if (reader.failed())
        return JsonResult<NavidromeConfig>::failure(reader.error());
    return JsonResult<NavidromeConfig>::success(std::move(config));
}

JsonResult<QJsonObject> NavidromeConfig::toJson() const
{
    JsonObjectWriter writer(JsonDateForm::SecondsSinceReferenceDate);
    writer.writeString(u"id"_s, idText());
    writer.writeString(u"name"_s, m_name);
    writer.writeString(u"serverURL"_s, m_serverURL);
    writer.writeString(u"apiBasePath"_s, m_apiBasePath);
    writer.writeString(u"username"_s, m_username);
    writer.writeBool(u"isEnabled"_s, m_isEnabled);
    writer.writeOptionalDate(u"lastSyncDate"_s, m_lastSyncDate);
    // Any fault the writer recorded fails the whole encoding, so a partial object is never
    // returned.
    if (writer.failed())
        return JsonResult<QJsonObject>::failure(writer.error());
    return JsonResult<QJsonObject>::success(writer.object());
}

QString NavidromeConfig::idText() const
{
    return uuidText(m_id);
}

QString NavidromeConfig::passwordKeychainKey() const
{
    // The prefix is 19 characters and idText() is 36, which gives the 55.
    return u"navidrome_password_"_s + idText();
}

std::optional<QUrl> NavidromeConfig::apiBaseURL() const
{
    QString server = m_serverURL.trimmed();
    if (server.endsWith(u'/'))
        server.chop(1);
    QString path = m_apiBasePath.trimmed();
    // A blank path falls back to the default before the slash check, so the joined URL always has
    // a path after the server.
    if (path.isEmpty())
        path = defaultApiBasePath;
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    // StrictMode makes QUrl reject malformed text instead of repairing it, so isValid() can catch
    // it.
    const QUrl url(server + path, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // QUrl takes port 0, which no server listens on.
    if (url.port() == 0)
        return std::nullopt;
    return url;
}

bool operator==(const NavidromeConfig &a, const NavidromeConfig &b)
{
    // This must compare the same fields that qHash combines, so equal records also hash alike.
    return a.m_id == b.m_id && a.m_name == b.m_name && a.m_serverURL == b.m_serverURL
        && a.m_apiBasePath == b.m_apiBasePath && a.m_username == b.m_username && a.m_isEnabled == b.m_isEnabled
        && a.m_lastSyncDate == b.m_lastSyncDate;
}

size_t qHash(const NavidromeConfig &config, size_t seed)
{
    // An absent sync date adds -1 to the hash; a present one adds its milliseconds since the
    // epoch.
    return qHashMulti(seed, config.id(), config.name(), config.serverURL(), config.apiBasePath(), config.username(),
                      config.isEnabled(),
                      config.lastSyncDate() ? config.lastSyncDate()->toMSecsSinceEpoch() : qint64(-1));
}

QString uuidText(const QUuid &id)
{
    // The 36-character text built here is what idText() and the keychain key length depend on.
    return id.toString(QUuid::WithoutBraces).toUpper();
}
