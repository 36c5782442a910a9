#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

struct OutputDevice {
    QByteArray id;
    QString description;

    friend bool operator==(const OutputDevice &, const OutputDevice &) = default;
};

// The output devices of the desktop's sound server and its default one, kept current; changed()
// says when either changed. create() reads them over a PulseAudio connection of our own when a
// PulseAudio server (or PipeWire's PulseAudio service) is there to connect to, else through
// QMediaDevices. Nothing here waits for the server: the lists fill in when it answers. The
// application has one list, its audio session's; whatever shows the devices reads that one.
//
// Qt's own PulseAudio connection is kept from starting where it can be: Qt tears it down when
// the process exits, from a static destructor that leaves the connection without taking its
// loop's lock while the loop's thread still runs, and a server event handled at that moment
// aborts the process in libpulse (an assertion on the loop's list of watched sockets).
//
// Main thread only.
class OutputDevices : public QObject
{
    Q_OBJECT

public:
    static OutputDevices *create(QObject *parent);

    virtual QList<OutputDevice> outputs() const = 0;
    virtual QByteArray defaultId() const = 0;

signals:
    void changed();

protected:
    using QObject::QObject;
};
