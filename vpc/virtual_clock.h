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

    // A timer on the clock, removed when its handle goes. Move-only; an
    // empty handle (default, or moved from) holds no timer.
    class Timer {
    public:
        Timer() = default;
        Timer(Timer&& other) noexcept;
        Timer& operator=(Timer&& other) noexcept;
        ~Timer();

        // Fires once when the clock reaches `at` (never: disarmed). Arming an
        // empty handle is a logic error.
        void arm(uint64_t at);
        explicit operator bool() const { return clock_ != nullptr; }

    private:
        friend class Clock;
        Timer(Clock* clock, int slot) : clock_(clock), slot_(slot) {}
        void release();

        Clock* clock_ = nullptr;
        int slot_ = -1;
    };

    Clock() = default;
    ~Clock();  // handles still held then become empty
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    uint64_t now() const { return now_; }
    // When the next timer fires; nothing fires before.
    uint64_t next_due() const { return next_; }

    // Hot path: one add and one compare.
    void advance(uint64_t us) {
        now_ += us;
        if (now_ >= next_) fire();
    }

    // Moves on by `us`, which the caller knows ends before the next timer.
    void advance_short_of_due(uint64_t us) { now_ += us; }

    // An access nothing watches (a browser's keyboard poll): the time moves
    // on by `us` unless a timer, or the owner's bound, falls due by then; if
    // one does, false and nothing done, and the access takes the full path.
    bool advance_quietly(uint64_t us) {
        uint64_t then = now_ + us;
        if (then >= quiet_until_) [[unlikely]] return false;
        now_ = then;
        return true;
    }
    // Quiet advances end before this: the next timer or the owner's bound.
    uint64_t quiet_until() const { return quiet_until_; }
    // Quiet advances end before this time as well as before the next timer;
    // 0 allows none.
    void set_quiet_bound(uint64_t at) {
        quiet_bound_ = at;
        quiet_until_ = next_ < at ? next_ : at;
    }

    // Let `us` pass in one go (a delay): timers fire at their own times on the
    // way, not all at the end, so a key pressed during a wait lands when it should.
    void pass(uint64_t us);

    // A timer fires once when the clock reaches `at`; its callback may re-arm
    // it or throw to end the run. At most max_timers at once; one more is a
    // logic error.
    [[nodiscard]] Timer add_timer(Callback callback, void* context, uint64_t at = never);

    // Realtime: virtual time is held back to the wall clock by sleeping.
    void set_realtime(bool on);
    // Realtime: how far the run fell behind the wall clock in all, counting
    // the lags too long to make up (a host too slow for the program).
    uint64_t behind_us() const { return behind_us_; }
    // Realtime: pacing starts afresh from now; the lead virtual time had over
    // the wall clock is forgotten. Nothing when not realtime.
    void restart_pace();
    // Realtime: sleeps until the wall clock has caught up with virtual time,
    // which may run a pace slice ahead (the end of a run is then on time).
    void wait_for_wall();
    // How much virtual time runs between two looks at the wall clock (and so
    // how far ahead of it the program may get before it sleeps). Each wake-up
    // costs the host far more than the program's busy polling between two, so
    // a machine whose devices are all virtual takes long slices; a real device
    // on a port keeps the short default.
    // A slice shorter than what is left of the current one takes over at once.
    void set_pace_slice(uint64_t us);
    // Realtime sleeps go through this instead of the system's sleep (a window
    // waits on its events, and may wake early); null for the system's.
    using Sleeper = void (*)(void* context, uint64_t us);
    void set_sleeper(Sleeper sleeper, void* context) {
        sleeper_ = sleeper;
        sleeper_context_ = context;
    }

private:
    void arm(int slot, uint64_t at);
    void fire();
    void recompute();

    struct Slot {
        Callback callback = nullptr;
        void* context = nullptr;
        uint64_t at = never;
        Timer* handle = nullptr;  // null: free
    };
    uint64_t now_ = 0;
    uint64_t next_ = never;
    uint64_t quiet_until_ = 0;  // min(next_, quiet_bound_)
    uint64_t quiet_bound_ = 0;
    bool realtime_ = false;
    Slot slots_[max_timers];
    Timer pace_timer_;
    uint64_t max_slice_us_ = 0;
    Sleeper sleeper_ = nullptr;
    void* sleeper_context_ = nullptr;
    void sleep(int64_t us);
    // When the pacing timer fires next; never while it is disarmed or firing.
    uint64_t pace_due() const { return pace_timer_ ? slots_[pace_timer_.slot_].at : never; }
    int64_t wall_origin_ns_ = 0;
    uint64_t behind_us_ = 0;
    uint64_t virtual_origin_us_ = 0;
    static void pace(void* self, uint64_t now_us);
};

}  // namespace vpc
