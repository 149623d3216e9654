#include "app/window/window_pacing.h"
#include <SDL.h>
#include "vpc/virtual_clock.h"

namespace app {

bool WindowPacing::choose(vpc::Clock& clock, uint64_t wall_ms, uint64_t changes, bool busy) {
    if (changes != seen_changes_) {
        seen_changes_ = changes;
        last_change_ms_ = wall_ms;
    }
    bool still = wall_ms - last_input_ms_ >= settle_ms && wall_ms - last_change_ms_ >= settle_ms;
    idle_ = still && !busy;
    clock.set_pace_slice(idle_ ? idle_slice_us : busy_slice_us);
    return idle_;
}

void WindowPacing::sleep(vpc::Clock& clock, uint64_t us, Handler handle, void* context) {
    uint64_t end = SDL_GetTicks64() + us / 1000;
    for (;;) {
        uint64_t now = SDL_GetTicks64();
        if (now >= end) return;
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, int(end - now))) {
            // A wait that failed must not turn into a busy loop.
            now = SDL_GetTicks64();
            if (now + 1 < end) SDL_Delay(uint32_t(end - now));
            return;
        }
        bool matters = handle(context, event);
        while (SDL_PollEvent(&event)) matters |= handle(context, event);
        if (!matters) continue;  // the pointer moving over the window, say
        // Idle, the program ran a long slice ahead: pacing starts afresh from
        // here, so that the key is down as long in virtual time as on the desk.
        // With sound playing the slice is short and the lead is slept later.
        if (idle_) clock.restart_pace();
        return;
    }
}

}  // namespace app
