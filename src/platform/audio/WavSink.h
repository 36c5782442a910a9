#pragma once

#include "platform/audio/AudioSink.h"

#include <QString>

#include <atomic>
#include <thread>

// Output into a WAV file (32-bit float), as fast as the disk takes it; what tests compare against
// the decoded input. Samples only reach the file while playing, never silence in their place.
// The file appears under its name when the sink is closed; a new format starts the file anew.
class WavSink : public AudioSink
{
public:
    explicit WavSink(QString path);
    ~WavSink() override;

protected:
    bool startOutput(const AudioFormat &format, QString *errorText) override;
    void stopOutput() override;

private:
    void run(AudioFormat format, qint64 *dataBytes);

    // Immutable after construction.
    const QString m_path;
    std::thread m_thread;
    qint64 m_dataBytes = 0;
    AudioFormat m_fileFormat;
    // Atomic: written by the controlling thread, read by the output thread.
    std::atomic<bool> m_running{false};
};
