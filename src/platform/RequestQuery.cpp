/*
 * Appends percent-encoded name=value pairs to an address, the first after '?' and the rest after
 * '&'. The result is accepted only when QUrl parses it strictly.
 */
#include "platform/RequestQuery.h"

QString RequestQuery::encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

std::optional<QUrl> RequestQuery::appended(QString address, const Items &items)
{
    QChar separator = QLatin1Char('?');
    for (const auto &[name, value] : items) {
        address += separator + encoded(name) + QLatin1Char('=') + encoded(value);
        separator = QLatin1Char('&');
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}
