// How far a window's virtual time runs ahead of the wall clock: short slices
// while anything on screen or in the speakers may change, long ones once all
// has been still a while, so that an idle window costs next to nothing; and
// the clock's sleep, which waits on the window's events instead of sleeping.
#pragma once
#include <stdint.h>

union SDL_Event;

namespace vpc {
class Clock;
}

namespace app {

class WindowPacing {
public:
    static constexpr uint64_t busy_slice_us = 20'000;
    static constexpr uint64_t idle_slice_us = 250'000;
    // Idle only once input and drawing have been still this long.
    static constexpr uint64_t settle_ms = 1000;

    // An event that mattered (a key, a close, a window change) at this wall time.
    void input(uint64_t wall_ms) { last_input_ms_ = wall_ms; }
    // From a pump: `changes` is the screen's change count, `busy` whether
    // something needs short slices anyway (sound, a recording, keys waiting,
    // fast forward). Sets the clock's slice; true when idle.
    bool choose(vpc::Clock& clock, uint64_t wall_ms, uint64_t changes, bool busy);
    bool idle() const { return idle_; }

    // Handles one event; true for one the run must see soon.
    using Handler = bool (*)(void* context, const SDL_Event& event);
    // The clock's realtime sleep of `us`, ended early by an event that matters.
    void sleep(vpc::Clock& clock, uint64_t us, Handler handle, void* context);

private:
    uint64_t last_input_ms_ = 0;
    uint64_t last_change_ms_ = 0;
    uint64_t seen_changes_ = UINT64_MAX;
    bool idle_ = false;
};

}  // namespace app
