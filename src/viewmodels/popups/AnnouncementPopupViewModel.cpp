/*
 * Exposes the announcement service's pending pop-up to the screen, hidden while the update service
 * demands a forced update. All three source signals feed one `stateChanged`, and both properties
 * are recomputed at each read. The user's actions forward the current announcement to the service
 * only while the pop-up is shown, so a tap arriving after it closed does nothing.
 */
#include "viewmodels/popups/AnnouncementPopupViewModel.h"

#include "services/backend/AnnouncementService.h"
#include "services/backend/UpdateService.h"

AnnouncementPopupViewModel::AnnouncementPopupViewModel(QObject *parent)
    : AnnouncementPopupViewModel(AnnouncementService::shared(), UpdateService::shared(), parent)
{
}

AnnouncementPopupViewModel::AnnouncementPopupViewModel(AnnouncementService &announcements, UpdateService &updates,
                                                       QObject *parent)
    : QObject(parent)
    , m_announcements(announcements)
    , m_updates(updates)
{
    connect(&m_announcements, &AnnouncementService::showAnnouncementPopupChanged, this,
            &AnnouncementPopupViewModel::stateChanged);
    connect(&m_announcements, &AnnouncementService::currentAnnouncementChanged, this,
            &AnnouncementPopupViewModel::stateChanged);
    connect(&m_updates, &UpdateService::isForceUpdateRequiredChanged, this, &AnnouncementPopupViewModel::stateChanged);
}

bool AnnouncementPopupViewModel::isShown() const
{
    return m_announcements.showAnnouncementPopup() && m_announcements.currentAnnouncement().has_value()
           && !m_updates.isForceUpdateRequired();
}

AnnouncementEntry AnnouncementPopupViewModel::entry() const
{
    const std::optional<Announcement> &current = m_announcements.currentAnnouncement();
    // With no current announcement a default entry is returned: empty texts, no badge and no
    // image.
    return current ? AnnouncementEntry::from(*current) : AnnouncementEntry();
}

void AnnouncementPopupViewModel::markAsRead()
{
    // `isShown` also guarantees that `currentAnnouncement` has a value before it is dereferenced
    // here.
    if (isShown())
        m_announcements.markAsRead(*m_announcements.currentAnnouncement(), {});
}

void AnnouncementPopupViewModel::markAsIgnored()
{
    if (isShown())
        m_announcements.markAsIgnored(*m_announcements.currentAnnouncement(), {});
}

void AnnouncementPopupViewModel::postpone(int hours)
{
    if (isShown())
        m_announcements.postpone(*m_announcements.currentAnnouncement(), hours, {});
}

void AnnouncementPopupViewModel::backdropClicked()
{
    // An urgent announcement needs one of the explicit choices; a backdrop click leaves it up.
    if (isShown() && !m_announcements.currentAnnouncement()->isUrgent())
        markAsRead();
}
