/*
 * Logs the launch, then checks announcements only from the update check's callback and only when
 * no forced update is required; the services are captured by reference, so they must outlive that
 * callback.
 */
#include "services/backend/BackendStartup.h"

#include "services/backend/AnnouncementService.h"
#include "services/backend/LoggingService.h"
#include "services/backend/UpdateService.h"

void BackendStartup::run(LoggingService &logging, UpdateService &updates, AnnouncementService &announcements)
{
    logging.logAppLaunch();
    updates.checkForUpdates(false, [&updates, &announcements] {
        if (!updates.isForceUpdateRequired())
            announcements.checkAnnouncements();
    });
}
