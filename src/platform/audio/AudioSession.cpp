#include "platform/audio/AudioSession.h"

#include <QAudioDevice>
#include <QMediaDevices>

AudioSession::AudioSession(QObject *parent)
    : QObject(parent)
    , m_devices(new QMediaDevices(this))
{
    m_deviceInUse = QMediaDevices::defaultAudioOutput().id();
    connect(m_devices, &QMediaDevices::audioOutputsChanged, this, &AudioSession::readDevices);
}

void AudioSession::readDevices()
{
    QList<QByteArray> ids;
    for (const QAudioDevice &device : QMediaDevices::audioOutputs())
        ids << device.id();
    updateOutputs(ids, QMediaDevices::defaultAudioOutput().id());
}

void AudioSession::updateOutputs(const QList<QByteArray> &availableIds, const QByteArray &defaultId)
{
    const bool lost = !m_deviceInUse.isEmpty() && !availableIds.contains(m_deviceInUse);
    m_deviceInUse = defaultId;
    emit routeChanged(lost ? RouteChangeReason::OldDeviceUnavailable : RouteChangeReason::Other);
}
