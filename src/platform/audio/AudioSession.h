#pragma once

#include "platform/audio/ServerRequest.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class OutputDevices;

// The desktop's counterpart of an audio session: it holds the application's list of output
// devices of the sound server and reports a route change whenever it changes, saying whether the
// device that was in use has gone away (headphones unplugged, a Bluetooth speaker switched off).
// It says where playback goes: the output the user chose while it is there, else the default one,
// and the chosen one again when it comes back. It also reports interruptions: the sound server's
// request to pause the output in use (a call began) is one's beginning, its request to play again
// is the end, with playback allowed to go on.
//
// Main thread only.
class AudioSession : public QObject
{
    Q_OBJECT

public:
    enum class RouteChangeReason {
        OldDeviceUnavailable, // the output that was playing has disappeared
        Other,                // a device came, or another one went
    };
    Q_ENUM(RouteChangeReason)

    enum class InterruptionType {
        Began, // something more urgent (a call) has the sound
        Ended, // it has ended
    };
    Q_ENUM(InterruptionType)

    explicit AudioSession(QObject *parent = nullptr);

    OutputDevices &devices() const { return *m_devices; }

    // The output the player was sent to (empty: the desktop's default). While it is in the list it
    // is the device in use; when it goes, the default output takes its place.
    void setChosenOutput(const QByteArray &deviceId);
    // Where the player's outputs play: the chosen output while it is in the list, else empty (the
    // desktop's default, whichever that is when an output opens).
    const QByteArray &playbackOutput() const { return m_playbackOutput; }

    // What the device list now holds; the device in use is the chosen output if it was there,
    // else the default output seen last time. Called on every change of the list; public so the
    // rule can be exercised without hardware.
    void updateOutputs(const QList<QByteArray> &availableIds, const QByteArray &defaultId);

    // A request of the sound server to the output in use.
    void takeServerRequest(ServerRequest request);

signals:
    void routeChanged(AudioSession::RouteChangeReason reason);
    void playbackOutputChanged();
    // shouldResume: at the end, the system allows playback to go on.
    void interruption(AudioSession::InterruptionType type, bool shouldResume);

private:
    void readDevices();
    void settleDeviceInUse();

    OutputDevices *m_devices;
    QByteArray m_deviceInUse;
    QByteArray m_chosen;
    QByteArray m_playbackOutput;
    QByteArray m_lastDefault;
    QList<QByteArray> m_available;
};
