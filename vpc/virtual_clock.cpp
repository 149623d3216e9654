#include "vpc/virtual_clock.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace vpc {
namespace {

constexpr uint64_t pace_period_us = 1000;
constexpr int64_t ahead_limit_us = 2000;    // sleep once virtual time leads by more
constexpr int64_t behind_limit_us = 100000; // a slower host drops the lag past this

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

int Clock::add_timer(Callback callback, void* context, uint64_t at) {
    if (count_ == max_timers) throw std::logic_error("vpc::Clock: too many timers");
    int id = count_++;
    timers_[id] = Timer{callback, context, never};
    arm(id, at);
    return id;
}

void Clock::arm(int timer, uint64_t at) {
    if (timer < 0 || timer >= count_) throw std::logic_error("vpc::Clock: no such timer");
    timers_[timer].at = at;
    recompute();
}

void Clock::fire() {
    for (int i = 0; i < count_; ++i) {
        Timer& t = timers_[i];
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
    for (int i = 0; i < count_; ++i)
        if (timers_[i].at < next) next = timers_[i].at;
    next_ = next;
}

void Clock::set_realtime(bool on) {
    realtime_ = on;
    if (on) {
        if (pace_timer_ < 0) pace_timer_ = add_timer(&Clock::pace, this);
        wall_origin_ns_ = wall_ns();
        virtual_origin_us_ = now_;
        arm(pace_timer_, now_ + pace_period_us);
    } else if (pace_timer_ >= 0) {
        arm(pace_timer_, never);
    }
}

void Clock::pace(void* self, uint64_t now_us) {
    Clock& clock = *static_cast<Clock*>(self);
    int64_t wall_us = (wall_ns() - clock.wall_origin_ns_) / 1000;
    int64_t virtual_us = (int64_t)(now_us - clock.virtual_origin_us_);
    int64_t lead = virtual_us - wall_us;
    if (lead > ahead_limit_us) {
        std::this_thread::sleep_for(std::chrono::microseconds(lead));
    } else if (lead < -behind_limit_us) {
        // Too slow to keep up: carry on from here rather than rushing to catch up.
        clock.wall_origin_ns_ = wall_ns();
        clock.virtual_origin_us_ = now_us;
    }
    clock.arm(clock.pace_timer_, now_us + std::max(pace_period_us, clock.max_slice_us_));
}

}  // namespace vpc
