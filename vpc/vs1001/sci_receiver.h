// The SCI receiver, on the port's levels: select raised starts a transfer,
// a bit is sampled when the clock goes 1→0 (the chip's rising edge), the
// first sixteen are the instruction and the address, then sixteen more are
// written or the register's value is shifted out on SO, a bit per 0→1 of the
// clock. A transfer cut short by the select line is dropped.
#pragma once
#include <stdint.h>

namespace vpc::vs1001 {

class SciReceiver {
public:
    // What one data-port write did on the SCI lines.
    enum class Event : uint8_t {
        none,
        read,      // address() is to be read: answer() it before the next write
        write,     // value() is to be written to address()
        so_moved,  // SO changed its level or was let go
    };

    // The SCI lines changed from `prev` to `value`.
    Event take(uint8_t prev, uint8_t value);
    // The register's value that a read shifts out.
    void answer(uint16_t value) {
        out_ = value;
        out_bits_ = 0;
    }
    // Back to no transfer, SO let go (a reset).
    void idle() {
        state_ = State::idle;
        so_driven_ = false;
    }

    int address() const { return address_; }
    uint16_t value() const { return value_; }
    // SO's level while the chip drives it.
    bool so_driven() const { return so_driven_; }
    bool so() const { return so_; }

private:
    enum class State : uint8_t { idle, command, write_data, read_out, ignore };

    State state_ = State::idle;
    int bits_ = 0;
    uint32_t shift_ = 0;
    int address_ = 0;
    uint16_t value_ = 0;
    uint16_t out_ = 0;
    int out_bits_ = 0;
    bool so_ = false;
    bool so_driven_ = false;
};

}  // namespace vpc::vs1001
