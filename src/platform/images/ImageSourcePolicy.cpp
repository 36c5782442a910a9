#include "platform/images/ImageSourcePolicy.h"

#include "platform/images/RemoteImageProvider.h"
#include "platform/images/SymbolImageProvider.h"

bool ImageSourcePolicy::isAllowed(const QUrl &address)
{
    if (!address.isValid())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !address.host().isEmpty();
    if (scheme == QLatin1String("file"))
        return address.isLocalFile();
    if (scheme == QLatin1String("qrc"))
        return true;
    if (scheme == QLatin1String("image"))
        return address.host() == QLatin1String(SymbolImageProvider::providerId)
            || address.host() == QLatin1String(RemoteImageProvider::providerId);
    return false;
}

QUrl ImageSourcePolicy::allowed(const QUrl &address)
{
    return isAllowed(address) ? address : QUrl();
}
