#pragma once

#include "platform/audio/OutputDevices.h"
#include "platform/audio/ReconnectBackoff.h"

#include <mutex>

struct pa_context;
struct pa_server_info;
struct pa_sink_info;
struct pa_threaded_mainloop;
struct pa_time_event;

// The sinks of a PulseAudio server (their names are the ids PulseAudioSink plays to) and its
// default sink, read over a connection of its own and read again on every change of a sink or of
// the server; changed() says when the lists differ from the last ones, the first read included.
// Nothing waits for the server: until it answers the lists are empty. A server that goes away
// leaves the last lists standing while the connection is tried again (ReconnectBackoff, as the
// output does); once it answers, its lists are read afresh. The connection's thread only reads;
// the lists are handed over under a mutex.
class PulseOutputDevices : public OutputDevices
{
public:
    explicit PulseOutputDevices(QObject *parent = nullptr);
    ~PulseOutputDevices() override;

    // Begins connecting; false when no server is there to take the connection.
    bool start();

    QList<OutputDevice> outputs() const override;
    QByteArray defaultId() const override;

private:
    // Connection's thread (its lock held), or before that thread starts.
    bool connectContext();
    void dropContext();
    void reconnectLater();
    void reconnect();
    void onContextState();
    void read();
    void readDone();
    void takeServer(const pa_server_info *info);
    void takeSink(const pa_sink_info *info);

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_time_event *m_reconnect = nullptr;
    ReconnectBackoff m_backoff{ReconnectBackoff::kPulseServerLongest};
    // Connection's thread: the read under way, and whether another change came meanwhile.
    int m_pendingReplies = 0;
    bool m_readAgain = false;
    QList<OutputDevice> m_reading;
    QByteArray m_readingDefault;

    mutable std::mutex m_mutex;
    // Guarded by m_mutex.
    QList<OutputDevice> m_outputs;
    QByteArray m_defaultId;
};
