#include "platform/audio/PulseOutputDevices.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

#include <chrono>

namespace {
// A server that answers at all connects and lists its sinks well within this.
constexpr std::chrono::seconds kReadyWithin(2);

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
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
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
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Lyrabox");
    if (!m_context)
        return false;
    pa_context_set_state_callback(
        m_context, [](pa_context *, void *devices) { self(devices)->onContextState(); }, this);
    pa_context_set_subscribe_callback(
        m_context, [](pa_context *, pa_subscription_event_type_t, uint32_t, void *devices) { self(devices)->read(); },
        this);
    // No autospawn: starting a server would wait for it on the main thread.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
        || pa_threaded_mainloop_start(m_loop) < 0)
        return false;
    std::unique_lock lock(m_mutex);
    m_firstRead.wait_for(lock, kReadyWithin, [this] { return m_hasRead || m_failed; });
    return m_hasRead;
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

// A server that goes away later leaves the last lists standing.
void PulseOutputDevices::onContextState()
{
    const pa_context_state_t state = pa_context_get_state(m_context);
    if (state == PA_CONTEXT_READY) {
        pa_operation_unref(pa_context_subscribe(
            m_context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER), nullptr,
            nullptr));
        read();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        {
            const std::lock_guard lock(m_mutex);
            m_failed = true;
        }
        m_firstRead.notify_all();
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
    bool first = false;
    bool changed = false;
    {
        const std::lock_guard lock(m_mutex);
        first = !m_hasRead;
        changed = m_reading != m_outputs || m_readingDefault != m_defaultId;
        m_hasRead = true;
        m_outputs = m_reading;
        m_defaultId = m_readingDefault;
    }
    if (first)
        m_firstRead.notify_all();
    else if (changed)
        QMetaObject::invokeMethod(this, &OutputDevices::changed, Qt::QueuedConnection);
    if (m_readAgain) {
        m_readAgain = false;
        read();
    }
}
