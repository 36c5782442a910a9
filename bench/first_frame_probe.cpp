// Preloaded into a program (LD_PRELOAD) to tell when its first frame reaches the screen, whatever
// toolkit draws it: the first buffer swap of OpenGL (GLX or EGL, as Qt Quick presents), or the
// first image put into, or copied onto, one of the program's own X windows (as Qt Widgets'
// backing store presents). Drawing into pixmaps (cursors, icons, off-screen copies) does not
// count. The moment is written once, as "<seconds since the epoch> <how>", to the file named by
// FIRST_FRAME_PROBE_OUT; bench/first-frame.sh compares it with the moment it started the program.
//
// Every call is passed on unchanged; the probe only looks. Calls may come from any thread (the
// render thread swaps), so the first one is taken with an atomic exchange.
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <unordered_set>

namespace {

// libxcb's own types, spelt out so that no development package of its extensions is needed: an
// X resource id, and the cookie a request without reply returns.
using XId = std::uint32_t;
struct VoidCookie
{
    unsigned int sequence;
};
struct Connection;

std::atomic<bool> g_seen{false};
std::mutex g_windowsMutex;
std::unordered_set<XId> &createdWindows()
{
    static std::unordered_set<XId> windows;
    return windows;
}

void frameShown(const char *how)
{
    if (g_seen.exchange(true))
        return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const char *path = std::getenv("FIRST_FRAME_PROBE_OUT");
    if (!path)
        return;
    if (FILE *out = std::fopen(path, "w")) {
        std::fprintf(out, "%lld.%06ld %s\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000, how);
        std::fclose(out);
    }
}

bool isOwnWindow(XId drawable)
{
    if (g_seen.load())
        return false;
    const std::lock_guard lock(g_windowsMutex);
    return createdWindows().count(drawable) > 0;
}

void rememberWindow(XId window)
{
    const std::lock_guard lock(g_windowsMutex);
    createdWindows().insert(window);
}

template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

// GLX and EGL types are left opaque: the probe needs no GL headers.
void glXSwapBuffers(void *display, unsigned long drawable)
{
    static const auto real = next<void (*)(void *, unsigned long)>("glXSwapBuffers");
    real(display, drawable);
    frameShown("glXSwapBuffers");
}

unsigned int eglSwapBuffers(void *display, void *surface)
{
    static const auto real = next<unsigned int (*)(void *, void *)>("eglSwapBuffers");
    const unsigned int result = real(display, surface);
    frameShown("eglSwapBuffers");
    return result;
}

VoidCookie xcb_create_window(Connection *c, std::uint8_t depth, XId wid, XId parent, std::int16_t x, std::int16_t y,
                             std::uint16_t width, std::uint16_t height, std::uint16_t border, std::uint16_t windowClass,
                             XId visual, std::uint32_t valueMask, const void *values)
{
    static const auto real = next<decltype(&xcb_create_window)>("xcb_create_window");
    rememberWindow(wid);
    return real(c, depth, wid, parent, x, y, width, height, border, windowClass, visual, valueMask, values);
}

VoidCookie xcb_create_window_checked(Connection *c, std::uint8_t depth, XId wid, XId parent, std::int16_t x,
                                     std::int16_t y, std::uint16_t width, std::uint16_t height, std::uint16_t border,
                                     std::uint16_t windowClass, XId visual, std::uint32_t valueMask,
                                     const void *values)
{
    static const auto real = next<decltype(&xcb_create_window_checked)>("xcb_create_window_checked");
    rememberWindow(wid);
    return real(c, depth, wid, parent, x, y, width, height, border, windowClass, visual, valueMask, values);
}

VoidCookie xcb_put_image(Connection *c, std::uint8_t format, XId drawable, XId gc, std::uint16_t width,
                         std::uint16_t height, std::int16_t x, std::int16_t y, std::uint8_t leftPad,
                         std::uint8_t depth, std::uint32_t length, const std::uint8_t *data)
{
    static const auto real = next<decltype(&xcb_put_image)>("xcb_put_image");
    const VoidCookie cookie = real(c, format, drawable, gc, width, height, x, y, leftPad, depth, length, data);
    if (isOwnWindow(drawable))
        frameShown("xcb_put_image");
    return cookie;
}

VoidCookie xcb_shm_put_image(Connection *c, XId drawable, XId gc, std::uint16_t totalWidth, std::uint16_t totalHeight,
                             std::uint16_t sourceX, std::uint16_t sourceY, std::uint16_t sourceWidth,
                             std::uint16_t sourceHeight, std::int16_t x, std::int16_t y, std::uint8_t depth,
                             std::uint8_t format, std::uint8_t sendEvent, XId segment, std::uint32_t offset)
{
    static const auto real = next<decltype(&xcb_shm_put_image)>("xcb_shm_put_image");
    const VoidCookie cookie = real(c, drawable, gc, totalWidth, totalHeight, sourceX, sourceY, sourceWidth,
                                   sourceHeight, x, y, depth, format, sendEvent, segment, offset);
    if (isOwnWindow(drawable))
        frameShown("xcb_shm_put_image");
    return cookie;
}

VoidCookie xcb_copy_area(Connection *c, XId source, XId destination, XId gc, std::int16_t sourceX,
                         std::int16_t sourceY, std::int16_t x, std::int16_t y, std::uint16_t width,
                         std::uint16_t height)
{
    static const auto real = next<decltype(&xcb_copy_area)>("xcb_copy_area");
    const VoidCookie cookie = real(c, source, destination, gc, sourceX, sourceY, x, y, width, height);
    if (isOwnWindow(destination))
        frameShown("xcb_copy_area");
    return cookie;
}

} // extern "C"
