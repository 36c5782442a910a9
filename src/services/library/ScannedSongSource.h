#pragma once

#include "services/library/SongSource.h"

#include <QFuture>
#include <QMetaObject>

#include <functional>

class QObject;

// Songs a service finds by scanning servers of the user's (the WebDAV servers): the list as it
// stands now, the scan of every enabled server, and the notice that the list changed. The library
// catalogue merges the list into the library through this seam, so it needs nothing else of the
// service. Main thread.
class ScannedSongSource : public SongSource
{
public:
    // Scans every enabled server, one after another; the future finishes when the last has.
    virtual QFuture<void> scanAllConfigs() = 0;
    // Calls `changed` in the context's thread whenever songs() may read differently.
    virtual QMetaObject::Connection onSongsChanged(QObject *context, std::function<void()> changed) = 0;
};
