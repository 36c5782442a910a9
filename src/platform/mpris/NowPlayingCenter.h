#pragma once

#include "platform/mpris/NowPlayingInfo.h"

#include <QObject>

// The desktop's now-playing information and remote commands, between the player and whatever
// shows them (the MPRIS adaptor). The player writes the information and answers the commands;
// an adaptor reads the one and sends the others. Main thread only.
class NowPlayingCenter : public QObject
{
    Q_OBJECT

public:
    enum class RemoteCommand {
        Play,
        Pause,
        Stop,
        TogglePlayPause,
        NextTrack,
        PreviousTrack,
    };
    Q_ENUM(RemoteCommand)

    explicit NowPlayingCenter(QObject *parent = nullptr);

    const std::optional<NowPlayingInfo> &nowPlayingInfo() const { return m_info; }
    // Replaces the whole information.
    void setNowPlayingInfo(const NowPlayingInfo &info);
    // Sets only the cover of the information on show (of an empty one when none is).
    void setArtworkFile(const QUrl &file);
    // The position jumped (a seek finished), in seconds.
    void reportSeek(double position);

    // The player's volume, 0…1, as the player last reported it.
    double volume() const { return m_volume; }
    void setVolume(double volume);

    void send(RemoteCommand command);
    void sendChangePlaybackPosition(double seconds);
    void sendChangeVolume(double volume);

signals:
    void nowPlayingInfoChanged();
    void seeked(double position);
    void volumeChanged();
    void remoteCommand(NowPlayingCenter::RemoteCommand command);
    void changePlaybackPositionCommand(double seconds);
    void changeVolumeCommand(double volume);

private:
    std::optional<NowPlayingInfo> m_info;
    double m_volume = 1.0;
};
