#pragma once

class AnnouncementService;
class LoggingService;
class UpdateService;

// What the application asks of its backend when its window is first shown: a launch event, then
// the version check, then, unless that check made an update mandatory, the announcements. A
// mandatory update is never covered by an announcement.
class BackendStartup
{
public:
    BackendStartup() = delete;

    static void run(LoggingService &logging, UpdateService &updates, AnnouncementService &announcements);
};
