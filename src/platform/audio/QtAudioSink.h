#pragma once

#include "platform/audio/AudioSink.h"

#include <QByteArray>
#include <QThread>

#include <memory>

class QAudioSink;
class QIODevice;

// Output through QAudioSink to a device of the desktop's sound server: the default one, or the
// one with the given id. The QAudioSink lives on a thread of its own and pulls from the ring
// there, so a busy window cannot starve it.
class QtAudioSink : public AudioSink
{
public:
    // An empty id means the default output at the time the output starts.
    explicit QtAudioSink(QByteArray deviceId = {});
    ~QtAudioSink() override;

protected:
    bool startOutput(const AudioFormat &format, QString *errorText) override;
    void stopOutput() override;

private:
    friend class RingReader;
    void pull(float *out, qsizetype frames) { pullPadded(out, frames); }

    const QByteArray m_deviceId;
    QThread m_thread;
    // Lives on the audio thread; the target of the calls that run there.
    QObject m_threadContext;
    // Audio thread only (created, used and deleted there).
    QAudioSink *m_output = nullptr;
    QIODevice *m_reader = nullptr;
};
