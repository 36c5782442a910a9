/*
 * Implements the WebDAV server form on top of ServerForm by adding a port and a base path. Its
 * fields can be filled from a saved config or from a preset. The trimmed fields build a
 * WebDAVConfig that serves both the connection test and the save.
 */
#include "viewmodels/cloud/WebDAVConfigForm.h"

#include "models/WebDAVConfig.h"
#include "models/WebDAVPreset.h"
#include "platform/KeychainHelper.h"
#include "services/webdav/WebDAVService.h"

WebDAVConfigForm::WebDAVConfigForm(QObject *parent)
    : WebDAVConfigForm(WebDAVService::shared(), &KeychainHelper::get, parent)
{
}

WebDAVConfigForm::WebDAVConfigForm(WebDAVService &service, PasswordReader readPassword, QObject *parent)
    : ServerForm(QStringLiteral("https://"), parent)
    , m_service(service)
    , m_readPassword(std::move(readPassword))
{
    // The base class wires only the shared fields into validityChanged, so the port joins here.
    QObject::connect(this, &WebDAVConfigForm::portChanged, this, &ServerForm::validityChanged);
}

void WebDAVConfigForm::setPort(const QString &port)
{
    m_port = port;
    emit portChanged();
}

std::optional<int> WebDAVConfigForm::portNumber(const QString &text)
{
    // Only up to five ASCII digits are accepted, so toInt cannot overflow, and signs, spaces or
    // digits from other scripts are rejected; WebDAVConfig::isValidPort then decides the range.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int value = text.toInt();
    return WebDAVConfig::isValidPort(value) ? std::optional<int>(value) : std::nullopt;
}

bool WebDAVConfigForm::portIsValid() const
{
    // An empty port is allowed and becomes no port in the record.
    return m_port.isEmpty() || portNumber(m_port).has_value();
}

void WebDAVConfigForm::setBasePath(const QString &path)
{
    m_basePath = path;
    emit basePathChanged();
}

bool WebDAVConfigForm::addressHasValidScheme() const
{
    // As typed: a space before the scheme does not pass.
    return serverURL().startsWith(QLatin1String("http"));
}

bool WebDAVConfigForm::edit(const QString &configId)
{
    for (const WebDAVConfig &config : m_service.configs()) {
        if (config.idText() != configId)
            continue;
        beginEditing(config.id(), config.lastSyncDate());
        setName(config.name());
        setServerURL(config.serverURL());
        setPort(config.port() ? QString::number(*config.port()) : QString());
        setUsername(config.username());
        setBasePath(config.basePath());
        setIsEnabled(config.isEnabled());
        // A missing keychain entry leaves the password empty.
        setPassword(m_readPassword(config.passwordKeychainKey()).value_or(QString()));
        return true;
    }
    return false;
}

void WebDAVConfigForm::applyPreset(int index)
{
    const QList<WebDAVPreset> &presets = WebDAVPreset::presets();
    if (index < 0 || index >= presets.size())
        return;
    const WebDAVPreset &preset = presets.at(index);
    setName(preset.name);
    setServerURL(preset.serverURL);
    // A preset leaves the username, the password and the enabled state as they were.
    setPort(preset.port ? QString::number(*preset.port) : QString());
    setBasePath(preset.basePath);
}

WebDAVConfig WebDAVConfigForm::record(const QUuid &id) const
{
    return WebDAVConfig(id, trimmed(name()), trimmed(serverURL()), portNumber(m_port), trimmed(username()),
                        trimmed(m_basePath), isEnabled(), editedLastSyncDate());
}

void WebDAVConfigForm::startTest(const QUuid &id, TestCompletion done)
{
    WebDAVConfig config = record(id);
    // The test copy drops the last sync date; ServerForm reports an empty error description as
    // unknownFailure.
    config.setLastSyncDate(std::nullopt);
    m_service.testConnection(config, password(), [done](std::optional<WebDAVError> error) {
        done(error ? std::optional<QString>(error->errorDescription()) : std::nullopt);
    });
}

std::optional<QString> WebDAVConfigForm::store(const QUuid &id)
{
    // The password goes to the service untrimmed, as it did in the test.
    return m_service.saveConfig(record(id), password());
}
