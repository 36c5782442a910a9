/*
 * Keeps the mini player's latest locate notice until a library page takes it, and announces each
 * arrival so a page that already exists can take it at once.
 */
#include "viewmodels/library/LibraryNavigation.h"

#include "platform/NotificationCenter.h"
#include "platform/SharedInstance.h"

LibraryNavigation::LibraryNavigation(NotificationCenter &notifications, QObject *parent)
    : QObject(parent)
{
    connect(&notifications, &NotificationCenter::miniPlayerLocateCurrentSong, this,
            [this](const QString &songId, bool isWebDAV) {
                // A newer notice replaces one not yet taken, so only the last locate waits.
                m_pendingLocate = Locate{songId, isWebDAV};
                emit locateRequested();
            });
}

LibraryNavigation &LibraryNavigation::shared()
{
    return SharedInstance<LibraryNavigation>::current();
}

std::optional<LibraryNavigation::Locate> LibraryNavigation::takePendingLocate()
{
    // Leaves nullopt behind, so a second call yields nothing.
    return std::exchange(m_pendingLocate, std::nullopt);
}
