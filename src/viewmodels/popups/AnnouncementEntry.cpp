/*
 * Builds the display value for one announcement. `from` copies the texts, derives the badge and
 * its colour from urgency and priority, and formats the creation time in local time. It passes the
 * picture text to `imageSourceFor`, which yields an empty URL unless the text parses strictly as a
 * web address.
 */
#include "viewmodels/popups/AnnouncementEntry.h"

#include "platform/UrlOpener.h"
#include "platform/images/RemoteImageProvider.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The platform's standard red and orange: badge colours stay the same in every theme.
const QColor kUrgentColor(0xFF, 0x3B, 0x30);
const QColor kImportantColor(0xFF, 0x95, 0x00);

} // namespace

AnnouncementEntry AnnouncementEntry::from(const Announcement &announcement)
{
    AnnouncementEntry entry;
    entry.id = announcement.id;
    entry.title = announcement.title;
    entry.content = announcement.content;
    entry.isUrgent = announcement.isUrgent();
    entry.showsBadge = announcement.priority > 0;
    entry.badgeText = announcement.priorityText();
    // The symbol and colour are set even when `showsBadge` is false; a non-urgent announcement
    // always gets the bell and the orange.
    entry.badgeSymbol = entry.isUrgent ? u"exclamationmark.triangle.fill"_s : u"bell.fill"_s;
    entry.badgeColor = entry.isUrgent ? kUrgentColor : kImportantColor;
    entry.imageSource = imageSourceFor(announcement.imageURL);
    const QDateTime local = announcement.createdAt.toLocalTime();
    entry.shortDateText = local.toString(u"MM月dd日"_s);
    entry.fullDateText = local.toString(u"yyyy年MM月dd日 HH:mm"_s);
    return entry;
}

QUrl AnnouncementEntry::imageSourceFor(const std::optional<QString> &imageURL)
{
    if (!imageURL || imageURL->isEmpty())
        return {};
    // StrictMode makes malformed text an invalid URL, which the web-address check then refuses, so
    // it shows no picture.
    const QUrl address(*imageURL, QUrl::StrictMode);
    if (!UrlOpener::isWebAddress(address))
        return {};
    return RemoteImageProvider::sourceFor(address);
}
