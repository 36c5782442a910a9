/*
 * Relays now-playing state and remote commands. The setters store a value and emit its change
 * signal, while each send call only emits a command signal for whichever object is connected to
 * act on it.
 */
#include "platform/mpris/NowPlayingCenter.h"

NowPlayingCenter::NowPlayingCenter(QObject *parent)
    : QObject(parent)
{
}

void NowPlayingCenter::setNowPlayingInfo(const NowPlayingInfo &info)
{
    m_info = info;
    emit nowPlayingInfoChanged();
}

void NowPlayingCenter::setArtworkFile(const QUrl &file)
{
    // With no info yet, setting the artwork creates one from defaults.
    NowPlayingInfo info = m_info.value_or(NowPlayingInfo());
    info.artworkFile = file;
    setNowPlayingInfo(info);
}

void NowPlayingCenter::reportSeek(double position)
{
    emit seeked(position);
}

void NowPlayingCenter::setVolume(double volume)
{
    m_volume = volume;
    emit volumeChanged();
}

void NowPlayingCenter::send(RemoteCommand command)
{
    emit remoteCommand(command);
}

void NowPlayingCenter::sendChangePlaybackPosition(double seconds)
{
    emit changePlaybackPositionCommand(seconds);
}

void NowPlayingCenter::sendChangeVolume(double volume)
{
    emit changeVolumeCommand(volume);
}
