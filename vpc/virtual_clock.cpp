#include "vpc/virtual_clock.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <time.h>

namespace vpc {
namespace {

constexpr uint64_t pace_period_us = 1000;
constexpr int64_t ahead_limit_us = 2000;    // sleep once virtual time leads by more
constexpr int64_t behind_limit_us = 100000; // a slower host drops the lag past this

// A signal ends the nap early (it may be one asking the run to stop), where
// std::this_thread::sleep_for would sleep on to the end.
void nap(int64_t us) {
    timespec span{time_t(us / 1'000'000), long(us % 1'000'000) * 1000};
    nanosleep(&span, nullptr);
}

int64_t wall_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void Clock::pass(uint64_t us) {
    uint64_t end = now_ + us;
    while (next_ < end) {
        // Step to the next timer, then fire it; a timer in the past fires at once.
        if (next_ > now_) now_ = next_;
        fire();
    }
    now_ = end;
    if (now_ >= next_) fire();
}

Clock::~Clock() {
    for (Slot& slot : slots_)
        if (slot.handle) slot.handle->clock_ = nullptr;
}

Clock::Timer Clock::add_timer(Callback callback, void* context, uint64_t at) {
    for (int i = 0; i < max_timers; ++i) {
        if (slots_[i].handle) continue;
        Timer timer(this, i);
        slots_[i] = Slot{callback, context, never, &timer};
        arm(i, at);
        return timer;  // the move points the slot at the caller's handle
    }
    throw std::logic_error("vpc::Clock: too many timers");
}

void Clock::arm(int slot, uint64_t at) {
    slots_[slot].at = at;
    recompute();
}

void Clock::fire() {
    for (Slot& t : slots_) {
        if (t.at > now_) continue;
        // Disarm first: the callback may re-arm, or throw out of the run.
        t.at = never;
        recompute();
        t.callback(t.context, now_);
    }
    recompute();
}

void Clock::recompute() {
    uint64_t next = never;
    for (const Slot& slot : slots_)
        if (slot.at < next) next = slot.at;
    next_ = next;
    quiet_until_ = next < quiet_bound_ ? next : quiet_bound_;
}

void Clock::set_realtime(bool on) {
    realtime_ = on;
    if (on) {
        if (!pace_timer_) pace_timer_ = add_timer(&Clock::pace, this);
        wall_origin_ns_ = wall_ns();
        virtual_origin_us_ = now_;
        pace_timer_.arm(now_ + pace_period_us);
    } else if (pace_timer_) {
        pace_timer_.arm(never);
    }
}

void Clock::pace(void* self, uint64_t now_us) {
    Clock& clock = *static_cast<Clock*>(self);
    int64_t wall_us = (wall_ns() - clock.wall_origin_ns_) / 1000;
    int64_t virtual_us = (int64_t)(now_us - clock.virtual_origin_us_);
    int64_t lead = virtual_us - wall_us;
    if (lead > ahead_limit_us) {
        // A window's sleep may see a hotkey that turns realtime off (fast
        // forward) or restarts it: the pacing is then that call's.
        clock.sleep(lead);
        if (!clock.realtime_ || clock.pace_due() != never) return;
    } else if (lead < -behind_limit_us) {
        // Too slow to keep up: carry on from here rather than rushing to catch up.
        clock.behind_us_ += uint64_t(-lead);
        clock.wall_origin_ns_ = wall_ns();
        clock.virtual_origin_us_ = now_us;
    }
    clock.pace_timer_.arm(now_us + std::max(pace_period_us, clock.max_slice_us_));
}

void Clock::restart_pace() {
    if (!realtime_) return;
    wall_origin_ns_ = wall_ns();
    virtual_origin_us_ = now_;
}

void Clock::wait_for_wall() {
    if (!realtime_) return;
    int64_t lead = int64_t(now_ - virtual_origin_us_) - (wall_ns() - wall_origin_ns_) / 1000;
    if (lead > 0) nap(lead);
}

void Clock::set_pace_slice(uint64_t us) {
    max_slice_us_ = us;
    uint64_t at = now_ + std::max(pace_period_us, us);
    if (realtime_ && pace_timer_ && at < pace_due()) pace_timer_.arm(at);
}

void Clock::sleep(int64_t us) {
    if (sleeper_) sleeper_(sleeper_context_, uint64_t(us));
    else nap(us);
}

Clock::Timer::Timer(Timer&& other) noexcept : clock_(other.clock_), slot_(other.slot_) {
    if (clock_) clock_->slots_[slot_].handle = this;
    other.clock_ = nullptr;
}

Clock::Timer& Clock::Timer::operator=(Timer&& other) noexcept {
    if (this == &other) return *this;
    release();
    clock_ = other.clock_;
    slot_ = other.slot_;
    if (clock_) clock_->slots_[slot_].handle = this;
    other.clock_ = nullptr;
    return *this;
}

Clock::Timer::~Timer() { release(); }

void Clock::Timer::arm(uint64_t at) {
    if (!clock_) throw std::logic_error("vpc::Clock: arming an empty timer handle");
    clock_->arm(slot_, at);
}

void Clock::Timer::release() {
    if (!clock_) return;
    clock_->slots_[slot_] = Slot{};
    clock_->recompute();
    clock_ = nullptr;
}

}  // namespace vpc
