#include "dosvm/idle_loop.h"

#include <string.h>

namespace dosvm {

namespace {

using vpc::RealModeCpu;

// Instructions from a look that found the state moving to the next, at the
// most (some 50 ms of a host's time); they start at first_wait.
constexpr uint64_t longest_wait = uint64_t(1) << 22;

// RAM: all but the video window, which is the VGA's.
constexpr uint32_t low_end = RealModeCpu::video_base, high_start = RealModeCpu::video_base + RealModeCpu::video_size;

}  // namespace

IdleLoop::IdleLoop(RealModeCpu& cpu) : cpu_(cpu), wait_(first_wait), saved_memory_(RealModeCpu::memory_size) {}

void IdleLoop::save() {
    cpu_.save(&saved_state_);
    memcpy(saved_memory_.data(), cpu_.memory(), low_end);
    memcpy(saved_memory_.data() + high_start, cpu_.memory() + high_start, RealModeCpu::memory_size - high_start);
}

bool IdleLoop::same_as_saved() const {
    RealModeCpu::State now;
    cpu_.save(&now);
    if (!(now == saved_state_)) return false;
    return memcmp(saved_memory_.data(), cpu_.memory(), low_end) == 0 &&
           memcmp(saved_memory_.data() + high_start, cpu_.memory() + high_start,
                  RealModeCpu::memory_size - high_start) == 0;
}

IdleLoop::Pass IdleLoop::look(uint64_t io_us) {
    switch (stage_) {
    case Stage::none:
        save();
        saved_at_ = cpu_.instructions();
        saved_io_us_ = io_us;
        stage_ = Stage::taken;
        return {};
    case Stage::taken:
        if (same_as_saved()) {
            proven_ = {cpu_.instructions() - saved_at_, io_us - saved_io_us_};
            proven_site_ = site_;
            proven_value_ = value_;
            stage_ = Stage::proven;
            wait_ = first_wait;
            return proven_;
        }
        stage_ = Stage::none;
        next_look_ = cpu_.instructions() + wait_;
        wait_ = wait_ * 2 > longest_wait ? longest_wait : wait_ * 2;
        return {};
    case Stage::proven:
        // The pass proved was one that read this value at this site.
        if (site_ == proven_site_ && value_ == proven_value_ && same_as_saved()) return proven_;
        // Something came (a tick, a key): the loop may settle again at once.
        stage_ = Stage::none;
        return {};
    }
    return {};
}

}  // namespace dosvm
