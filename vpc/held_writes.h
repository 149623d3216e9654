// Data-port writes held back and handed to the port in runs. A run holds at
// most as many writes as end before the next timer, so timers still fire
// between the same two accesses as without it. The run is placed to end at the
// end of its buffer: a write then tests one pointer against the buffer's end.
// Each run opens in the next of a few buffers, so the writes of the last
// runs handed over stay as they were while the next one is written: the board
// checks a stream byte's writes a few polls later, when their stores have
// long reached the cache (vs1001/stream_window.h).
#pragma once
#include <stdint.h>

#include "vpc/invariant.h"
#include "vpc/vs1001/sdi_wire.h"

namespace vpc {

class HeldWrites {
public:
    static constexpr int capacity = vs1001::sdi_wire::writes * 14;
    // The runs before the open one whose writes stay where they were.
    static constexpr int kept_runs = 65;

    HeldWrites() = default;
    // The run's pointers point into the buffer beside them.
    HeldWrites(const HeldWrites&) = delete;
    HeldWrites& operator=(const HeldWrites&) = delete;

    // One store, while the open run has room for more than this write; the
    // last write of a run goes the slow way, which hands the run over.
    bool append(uint8_t value) {
        if (next_ >= end_ - 1) [[unlikely]] return false;
        *next_++ = value;
        return true;
    }
    // The longest string of writes taken in one go: a stream byte's.
    static constexpr int string_max = vs1001::sdi_wire::writes;
    // Where a string of writes (at most string_max) is stored first: behind
    // the open run's last write, where there is always room for one, so that a
    // string's writes are stored before its room is tested.
    uint8_t* string_at() { return next_; }
    // Keeps the string just stored if the run still has room after it; if
    // not, fills_run says which slow way it takes.
    bool keep_string(int count) {
        KUVO_ASSERT(count >= 0 && count <= string_max);
        uint8_t* after = next_ + count;
        if (after >= end_) [[unlikely]] return false;
        next_ = after;
        return true;
    }
    // A string that keep_string refused: true when it exactly fills the open
    // run, which is then kept and to be handed over; false when its writes are
    // to go one by one (copy them first: they lie where those writes go).
    bool fills_run(int count) {
        KUVO_ASSERT(count >= 0 && count <= string_max);
        if (next_ + count != end_ || !open()) return false;
        next_ += count;
        return true;
    }
    // The open run's last write, which append refused; the run is then to be
    // handed over.
    void append_last(uint8_t value) {
        if (open()) *next_++ = value;
    }

    bool open() const { return next_ != end_; }
    // The open run's writes so far, from its first.
    int count() const { return int(next_ - start_); }
    const uint8_t* run() const { return start_; }
    // count: 1 to capacity. In the next buffer: the last runs' writes stay.
    void open_run(int count) {
        KUVO_ASSERT(count >= 1 && count <= capacity);
        uint8_t* end = end_ == last_end_ ? buffers_[0] + capacity : end_ + size;
        end_ = end;
        start_ = next_ = end - count;
    }
    // Closes the run; *count of its writes are at the pointer returned.
    const uint8_t* close(int* count) {
        const uint8_t* run = start_;
        *count = int(next_ - run);
        start_ = next_ = end_;
        return run;
    }

private:
    static constexpr int size = capacity + string_max;  // the room behind for a string

    uint8_t* end_ = buffers_[0] + capacity;  // the current buffer's run end
    uint8_t* next_ = end_;                   // at the end when no run is open
    uint8_t* start_ = end_;                  // the open run's first write
    uint8_t* const last_end_ = buffers_[kept_runs] + capacity;
    uint8_t buffers_[kept_runs + 1][size];
};

}  // namespace vpc
