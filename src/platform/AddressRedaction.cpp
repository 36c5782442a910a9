#include "platform/AddressRedaction.h"

#include <QUrlQuery>

#include <algorithm>

namespace {

// Subsonic signs with t (token) and s (salt), or p (password); other servers name it plainly.
// The key is compared as the server reads it: "%74" is "t" to the server, so it is to us too.
bool isSigningKey(const QString &encodedKey)
{
    const QString key = QUrl::fromPercentEncoding(encodedKey.toUtf8());
    static const QStringList signingKeys = {
        QStringLiteral("t"), QStringLiteral("s"), QStringLiteral("p"), QStringLiteral("token"),
        QStringLiteral("password"), QStringLiteral("sig"), QStringLiteral("signature"),
        QStringLiteral("access_token"), QStringLiteral("apikey"), QStringLiteral("api_key"),
        QStringLiteral("key"), QStringLiteral("auth"),
    };
    return signingKeys.contains(key, Qt::CaseInsensitive);
}

} // namespace

QString AddressRedaction::forDisplay(const QUrl &address)
{
    QUrl shown = address;
    if (!shown.password().isEmpty())
        shown.setPassword(QStringLiteral("***"));

    QUrlQuery query(shown);
    const auto items = query.queryItems(QUrl::FullyEncoded);
    const bool signedAddress = std::any_of(items.cbegin(), items.cend(),
                                           [](const auto &item) { return isSigningKey(item.first); });
    if (signedAddress) {
        QUrlQuery hidden;
        for (const auto &item : items)
            hidden.addQueryItem(item.first, QStringLiteral("***"));
        shown.setQuery(hidden);
    }
    return shown.toString(QUrl::PrettyDecoded);
}

QString AddressRedaction::forDisplay(const QString &address)
{
    return forDisplay(QUrl(address));
}
