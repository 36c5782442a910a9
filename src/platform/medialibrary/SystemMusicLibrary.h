#pragma once

#include "platform/medialibrary/MusicLibraryContents.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class QThreadPool;

// The read-only index of the user's music folder that stands in for a phone's system music
// library. Access is "authorized" when the folder can be read and "denied" otherwise; asking
// again looks again. A scan lists the audio files at any depth (hidden ones left out), reads
// their tags on the thread pool, several files at once, and groups them there too, then hands the
// finished contents to the main thread: the window never waits for it. Files are only ever read. Main thread.
class SystemMusicLibrary : public QObject
{
    Q_OBJECT

public:
    enum class AuthorizationStatus {
        notDetermined = 0, // never asked
        denied = 1,        // the folder is missing or cannot be read
        restricted = 2,    // not used on the desktop
        authorized = 3,    // the folder can be read
    };
    Q_ENUM(AuthorizationStatus)

    explicit SystemMusicLibrary(QString musicFolder, QThreadPool *pool = nullptr, QObject *parent = nullptr);
    ~SystemMusicLibrary() override;

    // The index of AppPaths::musicDirectory() (LYRABOX_MUSIC_DIR overrides it).
    static SystemMusicLibrary &shared();

    const QString &musicFolder() const { return m_musicFolder; }

    AuthorizationStatus authorizationStatus() const;
    // Looks at the folder on the thread pool and reports the status once, on the main thread.
    void requestAuthorization(std::function<void(AuthorizationStatus)> reply);
    // Scans the folder and hands the contents to done on the main thread. Files that cannot be
    // opened as audio and folders that cannot be listed are left out; the console's summary line
    // counts them beside the songs.
    void scan(std::function<void(const MusicLibraryContents &)> done);

private:
    QString m_musicFolder;
    QThreadPool *m_pool;
    // Written by the main thread and the pool.
    std::atomic<int> m_tasksInFlight = 0;
};
