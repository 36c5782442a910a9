/*
 * Keeps a copy of the server's sink list and default sink up to date over a connection of its own,
 * driven by a threaded loop. start() makes the loop, begins connecting and only then starts the
 * loop's thread, so every callback runs there. A ready connection subscribes to sink and server
 * events, and each event calls read(). A failed connection schedules a reconnect after a back-off.
 * read() sends two requests at once and counts their replies, and readDone() publishes the result
 * under m_mutex.
 */
#include "platform/audio/PulseOutputDevices.h"

#include "platform/audio/PulseServer.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <chrono>

namespace {
PulseOutputDevices *self(void *devices)
{
    return static_cast<PulseOutputDevices *>(devices);
}
} // namespace

PulseOutputDevices::PulseOutputDevices(QObject *parent)
    : OutputDevices(parent)
{
}

// The connection is left with the loop's lock held and the loop stopped only then: leaving it
// while the loop's thread runs unlocked races with that thread over the loop's watched sockets.
PulseOutputDevices::~PulseOutputDevices()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    if (m_reconnect) {
        pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
        api->time_free(m_reconnect);
    }
    dropContext();
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

bool PulseOutputDevices::start()
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return false;
    pa_threaded_mainloop_set_name(m_loop, "output devices");
    // The connection is already under way before the loop's thread starts, so its first state
    // callback waits for that thread. On failure m_loop stays set and the destructor frees it.
    return connectContext() && pa_threaded_mainloop_start(m_loop) >= 0;
}

bool PulseOutputDevices::connectContext()
{
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Lyrabox");
    if (!m_context)
        return false;
    pa_context_set_state_callback(
        m_context, [](pa_context *, void *devices) { self(devices)->onContextState(); }, this);
    pa_context_set_subscribe_callback(
        m_context, [](pa_context *, pa_subscription_event_type_t, uint32_t, void *devices) { self(devices)->read(); },
        this);
    m_backoff.attempting();
    return PulseServer::beginConnect(m_context);
}

// A dropped connection cancels its operations without calling them back: the read under way ends
// with it.
void PulseOutputDevices::dropContext()
{
    if (!m_context)
        return;
    // The callbacks are cleared before disconnecting, so the disconnect's own state change cannot
    // reach onContextState and schedule a reconnect.
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
    // Replies of the dropped connection never come. Without this reset, read() would see replies
    // still pending and never read again.
    m_pendingReplies = 0;
    m_readAgain = false;
}

void PulseOutputDevices::reconnectLater()
{
    timeval at;
    pa_gettimeofday(&at);
    // The back-off's wait is added to the current time in microseconds: a 100 ms wait adds 100000.
    pa_timeval_add(&at, pa_usec_t(std::chrono::microseconds(m_backoff.failed()).count()));
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
    // One timer event is reused, so repeated failures move the pending retry instead of stacking
    // new ones.
    if (m_reconnect) {
        api->time_restart(m_reconnect, &at);
        return;
    }
    m_reconnect = api->time_new(
        api, &at, [](pa_mainloop_api *, pa_time_event *, const timeval *, void *devices) { self(devices)->reconnect(); },
        this);
}

// The failed connection is let go here, outside its own callbacks.
void PulseOutputDevices::reconnect()
{
    dropContext();
    // beginConnect fails at once when no server listens, so the next try waits for a longer
    // back-off instead of looping.
    if (!connectContext())
        reconnectLater();
}

QList<OutputDevice> PulseOutputDevices::outputs() const
{
    const std::lock_guard lock(m_mutex);
    return m_outputs;
}

QByteArray PulseOutputDevices::defaultId() const
{
    const std::lock_guard lock(m_mutex);
    return m_defaultId;
}

// The lists stand while the server is tried again.
void PulseOutputDevices::onContextState()
{
    const pa_context_state_t state = pa_context_get_state(m_context);
    if (state == PA_CONTEXT_READY) {
        // The next outage starts again from the shortest wait.
        m_backoff.reset();
        pa_operation_unref(pa_context_subscribe(
            m_context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER), nullptr,
            nullptr));
        read();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        reconnectLater();
    }
}

// Changes come in bursts (a sink that starts playing changes several times): one read at a time,
// and one more after it when anything changed meanwhile.
void PulseOutputDevices::read()
{
    if (m_pendingReplies > 0) {
        m_readAgain = true;
        return;
    }
    m_reading.clear();
    m_readingDefault.clear();
    // Two replies end a read: the server info, and the end of the sink list. A request that could
    // not be sent counts itself done at once, so the count still reaches zero.
    m_pendingReplies = 2;
    pa_operation *server = pa_context_get_server_info(
        m_context, [](pa_context *, const pa_server_info *info, void *devices) { self(devices)->takeServer(info); },
        this);
    if (server)
        pa_operation_unref(server);
    else
        readDone();
    pa_operation *sinks = pa_context_get_sink_info_list(
        m_context,
        [](pa_context *, const pa_sink_info *info, int last, void *devices) {
            // A nonzero last, an error included, ends the list. What has arrived by then is
            // published.
            if (last)
                self(devices)->readDone();
            else
                self(devices)->takeSink(info);
        },
        this);
    if (sinks)
        pa_operation_unref(sinks);
    else
        readDone();
}

void PulseOutputDevices::takeServer(const pa_server_info *info)
{
    if (info && info->default_sink_name)
        m_readingDefault = info->default_sink_name;
    readDone();
}

void PulseOutputDevices::takeSink(const pa_sink_info *info)
{
    m_reading.append({QByteArray(info->name), QString::fromUtf8(info->description)});
}

void PulseOutputDevices::readDone()
{
    if (--m_pendingReplies > 0)
        return;
    bool changed = false;
    {
        const std::lock_guard lock(m_mutex);
        // The first read differs from the empty lists whenever it finds anything, so it signals
        // too.
        changed = m_reading != m_outputs || m_readingDefault != m_defaultId;
        m_outputs = m_reading;
        m_defaultId = m_readingDefault;
    }
    if (changed)
        QMetaObject::invokeMethod(this, &OutputDevices::changed, Qt::QueuedConnection);
    if (m_readAgain) {
        m_readAgain = false;
        // Every event that came during the read folds into this one extra read.
        read();
    }
}
