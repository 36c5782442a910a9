#include "platform/audio/PulseServer.h"

#include <pulse/context.h>
#include <pulse/mainloop.h>

bool PulseServer::beginConnect(pa_context *context)
{
    return pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
}

// The connection is begun on a loop that never runs, and left before it says anything.
bool PulseServer::isThere()
{
    pa_mainloop *loop = pa_mainloop_new();
    if (!loop)
        return false;
    pa_context *context = pa_context_new(pa_mainloop_get_api(loop), "Lyrabox");
    const bool there = context && beginConnect(context);
    if (context) {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    return there;
}
