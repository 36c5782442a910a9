#pragma once

#include <QObject>
#include <QString>

#include <optional>

class NotificationCenter;

// Where the library tab is asked to go, kept outside the tab's page: the page is built only when
// the tab is first shown, a theme switch builds it anew and the cartoon layout drops it while
// another tab is shown, so the mini player's locate notice often arrives while no page exists.
// The notice waits here until a library page takes it: a built page at once (locateRequested),
// otherwise the page built because the notice selected the library tab. Taking it clears it, so
// a later rebuild does not locate again. Main thread only.
class LibraryNavigation : public QObject
{
    Q_OBJECT

public:
    struct Locate
    {
        QString songId;
        bool isWebDAV = false;
    };

    explicit LibraryNavigation(NotificationCenter &notifications, QObject *parent = nullptr);
    static LibraryNavigation &shared();

    // The locate no page has taken yet, and nothing after.
    std::optional<Locate> takePendingLocate();

signals:
    // A locate is pending; a page that exists takes it.
    void locateRequested();

private:
    std::optional<Locate> m_pendingLocate;
};
