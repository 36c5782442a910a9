/*
 * Fills and saves the Navidrome server form on top of ServerForm. edit loads a stored config and
 * its keychain password into the fields, record turns the fields back into a NavidromeConfig, and
 * startTest and store pass that record with the password to NavidromeService.
 */
#include "viewmodels/cloud/NavidromeConfigForm.h"

#include "models/NavidromeConfig.h"
#include "platform/KeychainHelper.h"
#include "services/navidrome/NavidromeService.h"

NavidromeConfigForm::NavidromeConfigForm(QObject *parent)
    : NavidromeConfigForm(NavidromeService::shared(), &KeychainHelper::get, parent)
{
}

NavidromeConfigForm::NavidromeConfigForm(NavidromeService &service, PasswordReader readPassword, QObject *parent)
    : ServerForm(QStringLiteral("https://"), parent)
    , m_service(service)
    , m_readPassword(std::move(readPassword))
{
}

void NavidromeConfigForm::setApiBasePath(const QString &path)
{
    m_apiBasePath = path;
    emit apiBasePathChanged();
}

bool NavidromeConfigForm::addressHasValidScheme() const
{
    return trimmed(serverURL()).startsWith(QLatin1String("http"));
}

bool NavidromeConfigForm::edit(const QString &configId)
{
    // Configs are matched by their id text; with no match the form is left unchanged and false is
    // returned.
    for (const NavidromeConfig &config : m_service.configs()) {
        if (config.idText() != configId)
            continue;
        beginEditing(config.id(), config.lastSyncDate());
        setName(config.name());
        setServerURL(config.serverURL());
        setApiBasePath(config.apiBasePath());
        setUsername(config.username());
        setIsEnabled(config.isEnabled());
        // A password missing from the keychain leaves the field empty.
        setPassword(m_readPassword(config.passwordKeychainKey()).value_or(QString()));
        return true;
    }
    return false;
}

NavidromeConfig NavidromeConfigForm::record(const QUuid &id) const
{
    // Every text field is trimmed; the password is not part of the record and is passed
    // separately.
    return NavidromeConfig(id, trimmed(name()), trimmed(serverURL()), trimmed(m_apiBasePath), trimmed(username()),
                           isEnabled(), editedLastSyncDate());
}

void NavidromeConfigForm::startTest(const QUuid &id, TestCompletion done)
{
    NavidromeConfig config = record(id);
    // Only the tested copy loses its last sync date; the form keeps its own.
    config.setLastSyncDate(std::nullopt);
    m_service.testConnection(config, password(), [done](const std::optional<NavidromeServiceError> &failure) {
        // done receives the failure's message, or nullopt when the connection succeeded.
        done(failure ? std::optional<QString>(failure->message()) : std::nullopt);
    });
}

std::optional<QString> NavidromeConfigForm::store(const QUuid &id)
{
    // The save's error message is returned; nullopt means it was stored.
    if (const std::optional<NavidromeServiceError> failure = m_service.saveConfig(record(id), password()))
        return failure->message();
    return std::nullopt;
}
