// Stream polls the board answers without looking at its state: while the FIFO
// has so much room that no byte more or less brings DREQ down, and nothing is
// due in the board, a poll after a byte's eighteen writes reads the same
// status whatever those writes are (board.cpp says why). The board opens a
// window at such a poll; the polls after it only check the writes of the poll
// before theirs (stored long ago, so the load waits for no store) and keep
// the byte here. The board takes the bytes, then the last poll's writes, at
// its next call of any other kind, as it would have taken them one by one.
#pragma once
#include <stdint.h>

#include "vpc/invariant.h"
#include "vpc/vs1001/sdi_wire.h"

namespace vpc::vs1001 {

class StreamWindow {
public:
    static constexpr int max_bytes = 64;

    // A poll after eighteen writes from `now_us`, a write each `step_us`:
    // true, with the status, if the window answers it; false with nothing
    // done otherwise (closed, its time or its polls out, bytes full, the
    // writes before not a byte), and the board's own way then takes it.
    bool take_poll(const uint8_t* writes, uint64_t now_us, uint64_t step_us, uint8_t* status) {
        if (!polls_left_ || now_us >= until_us_ || step_us != step_us_ || count_ == max_bytes) [[unlikely]]
            return false;
        uint8_t byte;
        if (!sdi_wire::byte_of(unchecked_, &byte)) [[unlikely]] return false;
        bytes_[count_++] = byte;
        unchecked_ = writes;
        unchecked_at_ = now_us;
        --polls_left_;
        *status = status_;
        return true;
    }

    // The window holds bytes or a poll's writes the board has not taken.
    bool holds() const { return unchecked_ != nullptr; }

    // At a poll the board answered itself without checking its writes:
    // `polls` more polls may be answered `status`, those whose writes begin
    // before `until_us`.
    void open(const uint8_t* writes, uint64_t now_us, uint64_t step_us, uint8_t status, int polls, uint64_t until_us) {
        KUVO_ASSERT(!holds() && polls >= 0);
        unchecked_ = writes;
        unchecked_at_ = now_us;
        step_us_ = step_us;
        status_ = status;
        polls_left_ = polls;
        until_us_ = until_us;
    }

    // The bytes checked, in order, then the last poll's writes and their
    // time; the window is closed after.
    const uint8_t* bytes() const { return bytes_; }
    int byte_count() const { return count_; }
    const uint8_t* unchecked() const { return unchecked_; }
    uint64_t unchecked_at() const { return unchecked_at_; }
    uint64_t step_us() const { return step_us_; }
    uint8_t status() const { return status_; }
    void close() {
        unchecked_ = nullptr;
        count_ = 0;
        polls_left_ = 0;
    }

private:
    int polls_left_ = 0;
    int count_ = 0;
    uint8_t status_ = 0;
    const uint8_t* unchecked_ = nullptr;  // the last poll's writes (the caller's)
    uint64_t unchecked_at_ = 0;
    uint64_t until_us_ = 0;
    uint64_t step_us_ = 0;
    uint8_t bytes_[max_bytes];
};

}  // namespace vpc::vs1001
