#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

class QMediaDevices;

// The desktop's counterpart of an audio session: it follows the list of output devices of the
// sound server and reports a route change whenever it changes, saying whether the device that was
// in use has gone away (headphones unplugged, a Bluetooth speaker switched off).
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

    explicit AudioSession(QObject *parent = nullptr);

    // The output the player was sent to (empty: the desktop's default). While it is in the list it
    // is the device in use; when it goes, the default output takes its place.
    void setChosenOutput(const QByteArray &deviceId);

    // What the device list now holds; the device in use is the chosen output if it was there,
    // else the default output seen last time. Called on every change of the list; public so the
    // rule can be exercised without hardware.
    void updateOutputs(const QList<QByteArray> &availableIds, const QByteArray &defaultId);

signals:
    void routeChanged(AudioSession::RouteChangeReason reason);

private:
    void readDevices();
    void settleDeviceInUse();

    QMediaDevices *m_devices;
    QByteArray m_deviceInUse;
    QByteArray m_chosen;
    QByteArray m_lastDefault;
    QList<QByteArray> m_available;
};
