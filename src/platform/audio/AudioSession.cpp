/*
 * Keeps the sound server's list of output ids and decides where playback goes. Each change of the
 * device list runs through readDevices() into updateOutputs(), which stores the new list and
 * default and then asks settleDeviceInUse() to choose between the user's output and the default.
 * routeChanged fires on every update, but playbackOutputChanged fires only when the output
 * actually changes.
 */
#include "platform/audio/AudioSession.h"

#include "platform/audio/OutputDevices.h"

AudioSession::AudioSession(QObject *parent)
    : QObject(parent)
    , m_devices(OutputDevices::create(this))
{
    m_lastDefault = m_devices->defaultId();
    // Nothing is chosen yet, so the default output is the device in use from the start.
    m_deviceInUse = m_lastDefault;
    for (const OutputDevice &device : m_devices->outputs())
        m_available << device.id;
    connect(m_devices, &OutputDevices::changed, this, &AudioSession::readDevices);
}

void AudioSession::readDevices()
{
    QList<QByteArray> ids;
    for (const OutputDevice &device : m_devices->outputs())
        ids << device.id;
    updateOutputs(ids, m_devices->defaultId());
}

void AudioSession::setChosenOutput(const QByteArray &deviceId)
{
    m_chosen = deviceId;
    settleDeviceInUse();
}

void AudioSession::settleDeviceInUse()
{
    const bool chosenThere = !m_chosen.isEmpty() && m_available.contains(m_chosen);
    m_deviceInUse = chosenThere ? m_chosen : m_lastDefault;
    // When the chosen output is absent, this is empty rather than m_lastDefault, so an output
    // follows whatever the default is when it opens and a change of default alone emits nothing.
    const QByteArray playbackOutput = chosenThere ? m_chosen : QByteArray();
    if (playbackOutput == m_playbackOutput)
        return;
    m_playbackOutput = playbackOutput;
    emit playbackOutputChanged();
}

void AudioSession::updateOutputs(const QList<QByteArray> &availableIds, const QByteArray &defaultId)
{
    // This is checked against the old device in use before the list is replaced: with "hp" in use
    // and a new list of only "spk", lost is true and the reason is OldDeviceUnavailable.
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
