#include "platform/audio/AudioSession.h"

#include <QAudioDevice>
#include <QMediaDevices>

AudioSession::AudioSession(QObject *parent)
    : QObject(parent)
    , m_devices(new QMediaDevices(this))
{
    m_lastDefault = QMediaDevices::defaultAudioOutput().id();
    m_deviceInUse = m_lastDefault;
    for (const QAudioDevice &device : QMediaDevices::audioOutputs())
        m_available << device.id();
    connect(m_devices, &QMediaDevices::audioOutputsChanged, this, &AudioSession::readDevices);
}

void AudioSession::readDevices()
{
    QList<QByteArray> ids;
    for (const QAudioDevice &device : QMediaDevices::audioOutputs())
        ids << device.id();
    updateOutputs(ids, QMediaDevices::defaultAudioOutput().id());
}

void AudioSession::setChosenOutput(const QByteArray &deviceId)
{
    m_chosen = deviceId;
    settleDeviceInUse();
}

void AudioSession::settleDeviceInUse()
{
    m_deviceInUse = !m_chosen.isEmpty() && m_available.contains(m_chosen) ? m_chosen : m_lastDefault;
}

void AudioSession::updateOutputs(const QList<QByteArray> &availableIds, const QByteArray &defaultId)
{
    const bool lost = !m_deviceInUse.isEmpty() && !availableIds.contains(m_deviceInUse);
    m_lastDefault = defaultId;
    m_available = availableIds;
    settleDeviceInUse();
    emit routeChanged(lost ? RouteChangeReason::OldDeviceUnavailable : RouteChangeReason::Other);
}

// The server asks to play again only when the call is over and the stream may sound: an end that
// allows playback to go on.
void AudioSession::takeServerRequest(ServerRequest request)
{
    if (request == ServerRequest::Pause)
        emit interruption(InterruptionType::Began, false);
    else
        emit interruption(InterruptionType::Ended, true);
}
