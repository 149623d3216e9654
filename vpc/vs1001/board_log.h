// The board's event log: `T EVENT FIELDS`, one a line. SDI bytes and bytes
// lost to a full FIFO are counted and written as one `sdi N` / `overflow N`
// line before the next event, so a stream does not cost a line per byte.
#pragma once
#include <stdint.h>
#include <stdio.h>

namespace vpc::vs1001 {

class BoardLog {
public:
    explicit BoardLog(FILE* file) : file_(file) {}

    bool on() const { return file_ != nullptr; }

    void byte_taken() { ++sdi_pending_; }
    void bytes_taken(uint64_t count) { sdi_pending_ += count; }
    // A lost byte is also a taken one.
    void byte_lost() { ++lost_pending_; }
    bool losses_pending() const { return lost_pending_ != 0; }
    // An accepted byte after lost ones ends the run of losses.
    void byte_accepted(uint64_t t) {
        if (lost_pending_) flush(t);
    }

    // Pending counts out, then the event; `fields` may be null.
    void event(uint64_t t, const char* name, const char* fields = nullptr);
    // An SCI register access: `T NAME ADDRESS VALUE`, the value in four hex digits.
    void register_event(uint64_t t, const char* name, int address, uint16_t value);
    void flush(uint64_t t);

private:
    void count_line(uint64_t t, const char* name, uint64_t count);

    FILE* file_;
    uint64_t sdi_pending_ = 0;
    uint64_t lost_pending_ = 0;
};

}  // namespace vpc::vs1001
