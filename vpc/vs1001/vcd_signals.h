// The chip-side lines of the waveform, from the port's levels: the board
// inverts every line the port drives.
#pragma once
#include <stdint.h>

#include "vpc/vs1001/vcd_writer.h"

namespace vpc::vs1001 {

// The levels at power-on, port 0: every line the port drives is high on the
// chip side; XRESET and DREQ follow the reset line.
void vcd_power_on(bool cold, char (&levels)[vcd_line_count]);
// The six lines the data port drives, as `value` leaves them.
void vcd_port(VcdWriter& vcd, uint8_t value, uint64_t now);

}  // namespace vpc::vs1001
