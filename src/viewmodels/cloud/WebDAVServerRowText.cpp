/*
 * Static text for a WebDAV server row: a host symbol chosen from the address and port, and the
 * song count and last sync day, each empty when there is nothing to show.
 */
#include "viewmodels/cloud/WebDAVServerRowText.h"

#include "platform/InterfaceLocale.h"

using namespace Qt::StringLiterals;

QString WebDAVServerRowText::hostSymbol(const QString &serverUrl, int port)
{
    const QString address = serverUrl.toLower();
    // The tests run in order and the first match wins, so an address holding two names gets the
    // earlier one's symbol.
    if (address.contains(u"jianguoyun"_s))
        return u"cloud.fill"_s;
    if (address.contains(u"nextcloud"_s))
        return u"server.rack"_s;
    // Port 5005 or 5006 picks the drive symbol even when the address names no host.
    if (address.contains(u"synology"_s) || port == 5005 || port == 5006)
        return u"externaldrive.connected.to.line.below"_s;
    return u"externaldrive.fill.badge.wifi"_s;
}

QString WebDAVServerRowText::songCountText(int songCount)
{
    return songCount > 0 ? QString::number(songCount) + u" 首"_s : QString();
}

QString WebDAVServerRowText::syncText(const QDateTime &lastSyncDate)
{
    if (!lastSyncDate.isValid())
        return QString();
    // The date is taken in local time, so it can differ from the UTC day.
    return u"同步于 "_s + InterfaceLocale::dateText(lastSyncDate.toLocalTime().date());
}
