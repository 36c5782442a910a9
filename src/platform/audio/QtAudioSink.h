#pragma once

#include "platform/audio/AudioSink.h"

#include <QThread>

#include <memory>

class QAudioSink;
class QIODevice;

// Output through QAudioSink to the default device of the desktop's sound server. The QAudioSink
// lives on a thread of its own and pulls from the ring there, so a busy window cannot starve it.
class QtAudioSink : public AudioSink
{
public:
    QtAudioSink();
    ~QtAudioSink() override;

protected:
    bool startOutput(const AudioFormat &format, QString *errorText) override;
    void stopOutput() override;

private:
    friend class RingReader;
    void pull(float *out, qsizetype frames) { pullPadded(out, frames); }

    QThread m_thread;
    // Lives on the audio thread; the target of the calls that run there.
    QObject m_threadContext;
    // Audio thread only (created, used and deleted there).
    QAudioSink *m_output = nullptr;
    QIODevice *m_reader = nullptr;
};
