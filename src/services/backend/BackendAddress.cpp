/*
 * Reads the configured base address, normalises and validates it, and builds request URLs from it.
 * Every endpoint call re-reads the setting, so a change applies to the next request.
 */
#include "services/backend/BackendAddress.h"

#include "platform/DefaultsStore.h"
#include "platform/RequestQuery.h"

BackendAddress::BackendAddress(const DefaultsStore &defaults)
    : m_defaults(defaults)
{
}

std::optional<QUrl> BackendAddress::base() const
{
    const QString configured = m_defaults.stringValue(settingKey).value_or(QStringLiteral(LYRABOX_BACKEND_URL)).trimmed();
    QUrl address(configured, QUrl::StrictMode);
    // One trailing slash is removed, so "…/api/" passes the "/api" check, while "…/api//" still
    // fails.
    if (address.path().endsWith(QLatin1Char('/')))
        address.setPath(address.path().chopped(1));
    if (!isUsableBase(address))
        return std::nullopt;
    return address;
}

std::optional<QUrl> BackendAddress::endpoint(const QStringList &pathSegments,
                                             const QList<QPair<QString, QString>> &query) const
{
    const std::optional<QUrl> baseAddress = base();
    if (!baseAddress)
        return std::nullopt;
    // Segments are appended to the fully encoded base text, each behind a slash.
    QString address = baseAddress->toString(QUrl::FullyEncoded);
    for (const QString &segment : pathSegments)
        address += QLatin1Char('/') + RequestQuery::encoded(segment);
    return RequestQuery::appended(address, query);
}

bool BackendAddress::isUsableBase(const QUrl &address)
{
    return address.isValid() && address.scheme() == QLatin1String("https") && !address.host().isEmpty()
           && address.userInfo().isEmpty() && !address.hasQuery() && !address.hasFragment()
           && address.path().endsWith(QLatin1String("/api"));
}
