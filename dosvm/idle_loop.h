// A program's idle polling, passed over exactly. A program that waits for a
// key polls in a loop: each pass reads the keyboard (its port, or int 16h's
// status) and reaches nothing else outside the CPU. Once one pass is seen to
// start and end in the same state (every register, every byte of RAM, the
// same value read), every pass after it is that same pass until something
// from outside comes: a timer falls due, a key, an interrupt. Those passes
// are counted instead of run: their instructions and their reads' time are
// added in one step, and the program, its outputs and its timing come out
// as if each had run. An idle browser then costs the host next to nothing.
//
// The look at the state costs a copy or a compare of the PC's RAM, as long
// as a few thousand instructions take: after a look that finds the state
// still moving (a counter running in the loop) the next waits, twice as long
// each time. The waits are counted in instructions, so where the looks fall
// is fixed by the run itself.
#pragma once
#include <stdint.h>

#include <vector>

#include "vpc/cpu/real_mode_cpu.h"

namespace dosvm {

class IdleLoop {
public:
    explicit IdleLoop(vpc::RealModeCpu& cpu);

    // Anything the CPU did that reached outside it: a port access, video
    // memory, an INT, an interrupt taken.
    void event() { ++events_; }

    // A keyboard poll, just done; `site` tells polls apart (a port, an int
    // 16h function), `value` is what it read. Called after its event(). True:
    // stop the CPU after this instruction and call look() there.
    bool poll(uint32_t site, uint32_t value) {
        uint64_t n = cpu_.instructions();
        bool alike = site == site_ && value == value_ && events_ == poll_events_ + 1 && n - poll_at_ == pass_;
        pass_ = n - poll_at_;
        poll_at_ = n;
        poll_events_ = events_;
        site_ = site;
        value_ = value;
        if (!alike) [[likely]] {
            alike_ = 0;
            if (stage_ == Stage::taken) stage_ = Stage::none;
            return false;
        }
        ++alike_;
        return (stage_ != Stage::none || alike_ >= 2) && n >= next_look_;
    }

    // One pass of the loop: its instructions and the time its reads take.
    struct Pass {
        uint64_t instructions = 0;
        uint64_t io_us = 0;
    };
    // At the stop poll() asked for, `io_us` being the time all port accesses
    // have taken so far: the pass proved to repeat from here, if there is
    // one (else instructions is 0).
    Pass look(uint64_t io_us);
    // The stop came with something else due (an interrupt): no look.
    void abandon() { stage_ = Stage::none; }
    // `count` passes were counted from the last look's point.
    void passed(uint64_t count) { poll_at_ += count * pass_; }
    // A proven pass that could not be counted even once (something falls due
    // within it): the next look waits a little, not every pass.
    void none_passed() { next_look_ = cpu_.instructions() + first_wait; }

private:
    enum class Stage {
        none,    // watching for a run of alike passes
        taken,   // the state was saved at the last poll; the next one compares
        proven,  // the saved state is a pass's start and end
    };
    bool same_as_saved() const;
    void save();

    vpc::RealModeCpu& cpu_;
    uint64_t events_ = 0;
    uint64_t poll_events_ = 0, poll_at_ = 0, pass_ = 0;
    uint32_t site_ = 0, value_ = 0;
    uint64_t alike_ = 0;
    uint64_t next_look_ = 0, wait_;  // in instructions
    static constexpr uint64_t first_wait = 4096;
    Stage stage_ = Stage::none;
    vpc::RealModeCpu::State saved_state_;
    std::vector<uint8_t> saved_memory_;
    uint64_t saved_at_ = 0, saved_io_us_ = 0;
    Pass proven_;
    uint32_t proven_site_ = 0, proven_value_ = 0;
};

}  // namespace dosvm
