/*
 * Shifts the data line into one 32-bit word and turns each change of the port's levels into at
 * most one event. The word is looked at after 16 bits, to choose write, read or ignore, and after
 * 32, when a write is complete. On a read the caller must call answer() before the clock next
 * rises, because that rise already puts the value's top bit on SO.
 */
#include "vpc/vs1001/sci_receiver.h"

#include "vpc/vs1001/registers.h"

namespace vpc::vs1001 {

SciReceiver::Event SciReceiver::take(uint8_t prev, uint8_t value) {
    bool selected = value & sci_select;
    if (selected && !(prev & sci_select)) {
        state_ = State::command;
        bits_ = 0;
        shift_ = 0;
    } else if (!selected) {
        if (!(prev & sci_select)) return Event::none;
        // A write cut short here is dropped: it never reached its 32nd bit.
        state_ = State::idle;
        so_driven_ = false;
        return Event::so_moved;
    }
    bool falling = (prev & sci_clock) && !(value & sci_clock);
    bool rising = !(prev & sci_clock) && (value & sci_clock);
    if (falling && (state_ == State::command || state_ == State::write_data)) {
        shift_ = (shift_ << 1) | ((value & sci_data) ? 0u : 1u);
        ++bits_;
        if (bits_ == 16) {
            int instruction = int(shift_ >> 8);
            address_ = int(shift_ & 0xFF);
            if (instruction == sci_write) {
                state_ = State::write_data;
            } else if (instruction == sci_read) {
                state_ = State::read_out;
                return Event::read;
            } else {
                state_ = State::ignore;
            }
        } else if (bits_ == 32) {
            // From the top the word now holds instruction, address and value: 0x020B1234 gives
            // address 0x0B and value 0x1234.
            address_ = int((shift_ >> 16) & 0xFF);
            value_ = uint16_t(shift_);
            state_ = State::ignore;
            return Event::write;
        }
    }
    // The chip shifts the next bit out on its clock's falling edge: the port's 0→1.
    if (rising && state_ == State::read_out) {
        // The seventeenth rise finds out_bits_ at 16 and lets SO go.
        so_driven_ = out_bits_ < 16;
        if (so_driven_) so_ = (out_ >> (15 - out_bits_)) & 1;
        ++out_bits_;
        return Event::so_moved;
    }
    return Event::none;
}

}  // namespace vpc::vs1001
