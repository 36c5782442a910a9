#pragma once

#include "platform/mpris/NowPlayingInfo.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

class NowPlayingCenter;
class MprisPlayerAdaptor;

// Publishes the now-playing information and takes the remote commands of the desktop as the MPRIS
// player "org.mpris.MediaPlayer2.lyrabox" on the session bus (media keys, panel and lock-screen
// controls). Properties are signalled only when they change; the position is read on demand and a
// jump of it is announced with Seeked.
//
// Main thread only. When the session bus or the name cannot be had, it says so once and the
// player goes on without desktop controls.
class MprisService : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kServiceName = "org.mpris.MediaPlayer2.lyrabox";
    static constexpr const char *kObjectPath = "/org/mpris/MediaPlayer2";

    explicit MprisService(NowPlayingCenter &center, QDBusConnection connection = QDBusConnection::sessionBus(),
                          QObject *parent = nullptr);
    ~MprisService() override;

    bool isRegistered() const { return m_registered; }
    // The bus name taken: kServiceName, or its ".instance<pid>" form when another player has that.
    const QString &serviceName() const { return m_serviceName; }

    // What the adaptor shows, from the information on show.
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qlonglong positionMicroseconds() const;
    bool canSeek() const;
    // A song is current: play, pause, next and previous have something to act on.
    bool hasSong() const;
    // The track id of the song on show: a digest of its key, never the key itself, under the
    // player's own path (MPRIS keeps /org/mpris/ for itself).
    static QString trackIdFor(const QString &trackKey);

    NowPlayingCenter &center() { return m_center; }
    const QDBusConnection &connection() const { return m_connection; }

private:
    bool registerServiceName();
    void publishChanges();
    void sendPropertiesChanged(const QVariantMap &changed);

    NowPlayingCenter &m_center;
    QDBusConnection m_connection;
    QObject m_object;
    MprisPlayerAdaptor *m_player;
    bool m_registered = false;
    QString m_serviceName;
    // The last values the desktop was told, so only changes are sent.
    QString m_lastStatus;
    QVariantMap m_lastMetadata;
    bool m_lastCanSeek = false;
    bool m_lastHasSong = false;
    double m_lastVolume = 1.0;
};
