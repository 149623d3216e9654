// Stream polls the board answers without looking at its state. While the
// FIFO has so much room that the bytes a few polls' writes could complete
// cannot bring DREQ down, and nothing is due in the board, a poll after
// eighteen writes reads the same status whatever the writes since the board
// last looked are, provided each poll's writes end with the SCI select low
// (board.cpp says why). The board opens a window at such a poll and keeps the
// writes of the polls after it, unchecked: their stores were just made one
// byte at a time, and a load of a byte's writes at once would wait for them.
// At its next call of any other kind, when the stores have long reached the
// cache, the board takes them all as it would have taken them one by one.
#pragma once
#include <stdint.h>

#include "vpc/invariant.h"
#include "vpc/vs1001/registers.h"
#include "vpc/vs1001/sdi_wire.h"

namespace vpc::vs1001 {

class StreamWindow {
public:
    // Polls a window answers after the one that opened it; the caller keeps
    // the writes of this many polls and one more where they were.
    static constexpr int max_polls = 64;

    // A poll after eighteen writes from `now_us`, a write each `step_us`:
    // true, with the status, if the window answers it; false with nothing
    // done otherwise (closed, its time or its polls out, the SCI select left
    // high), and the board's own way then takes it.
    bool take_poll(const uint8_t* writes, uint64_t now_us, uint64_t step_us, uint8_t* status) {
        if (!polls_left_ || now_us >= until_us_ || step_us != step_us_ ||
            (writes[sdi_wire::writes - 1] & sci_select)) [[unlikely]]
            return false;
        writes_[waiting_] = writes;
        at_[waiting_] = now_us;
        ++waiting_;
        --polls_left_;
        *status = status_;
        return true;
    }

    // The window holds polls' writes the board has not taken.
    bool holds() const { return waiting_ != 0; }

    // At a poll the board answered itself without checking its writes:
    // `polls` more polls (at most max_polls) may be answered `status`, those
    // whose writes begin before `until_us`.
    void open(const uint8_t* writes, uint64_t now_us, uint64_t step_us, uint8_t status, int polls, uint64_t until_us) {
        KUVO_ASSERT(!holds() && polls >= 0 && polls <= max_polls);
        writes_[0] = writes;
        at_[0] = now_us;
        waiting_ = 1;
        step_us_ = step_us;
        status_ = status;
        polls_left_ = polls;
        until_us_ = until_us;
    }

    // The polls' writes, oldest first, each poll's from its time.
    int waiting() const { return waiting_; }
    const uint8_t* writes(int i) const { return writes_[i]; }
    uint64_t at(int i) const { return at_[i]; }
    uint64_t step_us() const { return step_us_; }
    // What each of its polls answered.
    uint8_t status() const { return status_; }
    void close() {
        waiting_ = 0;
        polls_left_ = 0;
    }

private:
    int polls_left_ = 0;
    int waiting_ = 0;
    uint8_t status_ = 0;
    uint64_t until_us_ = 0;
    uint64_t step_us_ = 0;
    const uint8_t* writes_[max_polls + 1] = {};  // the caller's
    uint64_t at_[max_polls + 1] = {};
};

}  // namespace vpc::vs1001
