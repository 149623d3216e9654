// The virtual PC's one clock, in microseconds. Only port accesses and delays
// advance it; timers (key scripts, the window, realtime pacing) run from the
// advancing call itself, on the program's own thread.
#pragma once
#include <stdint.h>

namespace vpc {

class Clock {
public:
    using Callback = void (*)(void* context, uint64_t now_us);
    static constexpr uint64_t never = UINT64_MAX;
    static constexpr int max_timers = 6;

    uint64_t now() const { return now_; }
    // When the next timer fires; nothing fires before.
    uint64_t next_due() const { return next_; }

    // Hot path: one add and one compare.
    void advance(uint64_t us) {
        now_ += us;
        if (now_ >= next_) fire();
    }

    // Let `us` pass in one go (a delay): timers fire at their own times on the
    // way, not all at the end, so a key pressed during a wait lands when it should.
    void pass(uint64_t us);

    // A timer fires once when the clock reaches `at`; its callback may re-arm it
    // or throw to end the run. At most max_timers; one more is a logic error.
    int add_timer(Callback callback, void* context, uint64_t at = never);
    void arm(int timer, uint64_t at);

    // Realtime: virtual time is held back to the wall clock by sleeping.
    void set_realtime(bool on);
    bool realtime() const { return realtime_; }
    // How much virtual time runs between two looks at the wall clock (and so
    // how far ahead of it the program may get before it sleeps). Each wake-up
    // costs the host far more than the program's busy polling between two, so
    // a machine whose devices are all virtual takes long slices; a real device
    // on a port keeps the short default.
    void set_pace_slice(uint64_t us) { max_slice_us_ = us; }

private:
    void fire();
    void recompute();

    struct Timer {
        Callback callback = nullptr;
        void* context = nullptr;
        uint64_t at = never;
    };
    uint64_t now_ = 0;
    uint64_t next_ = never;
    Timer timers_[max_timers];
    int count_ = 0;
    bool realtime_ = false;
    int pace_timer_ = -1;
    uint64_t max_slice_us_ = 0;
    int64_t wall_origin_ns_ = 0;
    uint64_t virtual_origin_us_ = 0;
    static void pace(void* self, uint64_t now_us);
};

}  // namespace vpc
