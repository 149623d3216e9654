// A lost connection to the X display (the server gone, the session ended)
// ends the run as SIGHUP does, outputs committed, rather than Xlib's exit
// from inside an event poll, which would leave them as hidden temporaries.
#pragma once

struct SDL_Window;

namespace app {

// Watches the display `window` is on, if it is an X display.
void watch_display(SDL_Window* window);

// Whether the connection to the display was lost: nothing more may be drawn.
bool display_lost();

}  // namespace app
