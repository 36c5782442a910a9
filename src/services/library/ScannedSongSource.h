#pragma once

#include "services/library/SongSource.h"

#include <QFuture>

class QObject;

// Songs a service finds by scanning servers of the user's (the WebDAV servers): the list as it
// stands now, the scan of every enabled server, and the object whose published properties announce
// its changes. The application view model merges the list into the library through this seam, so it
// needs nothing else of the service. Main thread.
class ScannedSongSource : public SongSource
{
public:
    // Scans every enabled server, one after another; the future finishes when the last has.
    virtual QFuture<void> scanAllConfigs() = 0;
    // The service itself: every NOTIFY signal of its properties is a change of its state.
    virtual QObject &publisher() = 0;
};
