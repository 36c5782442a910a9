/*
 * Opens an address on the desktop only if it is valid, has a host and uses http or https.
 */
#include "platform/UrlOpener.h"

#include <QDesktopServices>

bool UrlOpener::open(const QUrl &address)
{
    if (!isWebAddress(address))
        return false;
    return QDesktopServices::openUrl(address);
}

bool UrlOpener::isWebAddress(const QUrl &address)
{
    return address.isValid() && !address.host().isEmpty()
           && (address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("http"));
}
