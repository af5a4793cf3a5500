#include "engine/render/WindowWatch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>

namespace eng::windowwatch {

namespace {

std::atomic<unsigned long> g_window{0};
std::atomic<bool> g_lost{false};
XErrorHandler g_previous = nullptr;
bool g_installed = false;

/// Requests on the watched window once it is gone are expected; anything else goes to the handler before.
int onError(Display* display, XErrorEvent* error) {
    const unsigned long window = g_window.load();
    if (window && error->resourceid == window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        g_lost = true;
        return 0;
    }
    return g_previous ? g_previous(display, error) : 0;
}

}  // namespace

void watch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    g_window = info.info.x11.window;
    g_lost = false;
    if (!g_installed) {
        g_previous = XSetErrorHandler(onError);
        g_installed = true;
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void forget() {
    // The handler stays: the window's own destruction may still answer with errors for the gone window.
    g_lost = false;
}

bool isGone(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    const unsigned long window = g_window.load();
    return window && x.type == DestroyNotify && x.xdestroywindow.window == window;
}

bool wasLost() {
    return g_lost.load();
}

}  // namespace eng::windowwatch
