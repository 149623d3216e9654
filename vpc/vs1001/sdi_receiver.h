// The SDI wire receiver, on the port's levels: a bit is sampled when the
// clock bit goes 1→0, a byte starts at the first sample after the byte marker
// was raised, and eight bits make it. Inline because it runs on every
// data-port write of a stream.
#pragma once
#include <stdint.h>

#include "vpc/vs1001/registers.h"

namespace vpc::vs1001 {

struct SdiReceiver {
    bool armed = true;  // the marker was raised: the next sampled bit starts a byte
    uint8_t bits = 8;
    uint8_t shift = 0;

    void idle() {
        armed = true;
        bits = 8;
    }

    // One data-port write; true when it completed a byte, left in *byte.
    bool take(uint8_t prev, uint8_t value, uint8_t* byte) {
        if (value & sdi_marker) armed = true;
        if (!(prev & sdi_clock) || (value & sdi_clock)) return false;
        if (value & sdi_marker) return false;  // the marker clock after a byte carries no bit
        if (armed) {
            armed = false;
            bits = 0;
            shift = 0;
        }
        if (bits >= 8) return false;
        shift = uint8_t((shift << 1) | ((value & sdi_data) ? 0 : 1));
        if (++bits != 8) return false;
        *byte = shift;
        return true;
    }
};

}  // namespace vpc::vs1001
