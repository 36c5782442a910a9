#include "services/backend/BackendAddress.h"

#include "platform/DefaultsStore.h"

namespace {

QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

BackendAddress::BackendAddress(const DefaultsStore &defaults)
    : m_defaults(defaults)
{
}

std::optional<QUrl> BackendAddress::base() const
{
    const QString configured = m_defaults.stringValue(settingKey).value_or(QStringLiteral(LYRABOX_BACKEND_URL)).trimmed();
    QUrl address(configured, QUrl::StrictMode);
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
    QString address = baseAddress->toString(QUrl::FullyEncoded);
    for (const QString &segment : pathSegments)
        address += QLatin1Char('/') + encoded(segment);
    QChar separator = QLatin1Char('?');
    for (const auto &[name, value] : query) {
        address += separator + encoded(name) + QLatin1Char('=') + encoded(value);
        separator = QLatin1Char('&');
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

bool BackendAddress::isUsableBase(const QUrl &address)
{
    return address.isValid() && address.scheme() == QLatin1String("https") && !address.host().isEmpty()
           && address.userInfo().isEmpty() && !address.hasQuery() && !address.hasFragment()
           && address.path().endsWith(QLatin1String("/api"));
}
