#include "app/window/display_watch.h"
#include <SDL.h>
#include <SDL_syswm.h>
#include <signal.h>
#include <atomic>
#include "app/run/signals.h"
#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xlib.h>
#endif

namespace app {

namespace {

std::atomic<bool> lost{false};

#ifdef SDL_VIDEO_DRIVER_X11
int on_io_error(Display*) {
    lost = true;
    request_stop(SIGHUP);
    return 0;
}

// Returning instead of exiting leaves the display marked broken: Xlib's
// later calls on it return at once, and the run ends at its next check.
void on_io_error_exit(Display*, void*) {}
#endif

}  // namespace

void watch_display(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XSetIOErrorHandler(on_io_error);
    XSetIOErrorExitHandler(info.info.x11.display, on_io_error_exit, nullptr);
#else
    (void)window;
#endif
}

bool display_lost() { return lost; }

}  // namespace app
