/*
 * Chooses how devices are listed: create() first tries a PulseAudio-backed list, and if its
 * start() fails it deletes it and falls back to one read through QMediaDevices.
 */
#include "platform/audio/OutputDevices.h"

#include "platform/audio/PulseOutputDevices.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace {
class QtOutputDevices : public OutputDevices
{
public:
    explicit QtOutputDevices(QObject *parent)
        : OutputDevices(parent)
    {
        // The QMediaDevices object is owned by this list, so its notices are forwarded as
        // changed() for as long as the list exists.
        connect(new QMediaDevices(this), &QMediaDevices::audioOutputsChanged, this, &OutputDevices::changed);
    }

    QList<OutputDevice> outputs() const override
    {
        QList<OutputDevice> outputs;
        // Built afresh from QMediaDevices on each call.
        for (const QAudioDevice &device : QMediaDevices::audioOutputs())
            outputs.append({device.id(), device.description()});
        return outputs;
    }

    QByteArray defaultId() const override { return QMediaDevices::defaultAudioOutput().id(); }
};
} // namespace

OutputDevices *OutputDevices::create(QObject *parent)
{
    auto *pulse = new PulseOutputDevices(parent);
    if (pulse->start())
        return pulse;
    delete pulse;
    return new QtOutputDevices(parent);
}
