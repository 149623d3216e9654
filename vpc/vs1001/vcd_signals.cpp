/*
 * Turns the port's bits into waveform characters, a set bit giving '0'.
 */
#include "vpc/vs1001/vcd_signals.h"

#include "vpc/vs1001/registers.h"

namespace vpc::vs1001 {
namespace {

char level(bool high) { return high ? '1' : '0'; }

}  // namespace

void vcd_power_on(bool cold, char (&levels)[vcd_line_count]) {
    for (char& l : levels) l = '1';
    // Overrides the '1' set above: a cold start holds both lines at '0'.
    levels[XRESET] = levels[DREQ] = level(!cold);
    levels[SO] = 'z';
}

void vcd_port(VcdWriter& vcd, uint8_t value, uint64_t now) {
    // All six can be passed every time, since set() drops unchanged levels.
    vcd.set(XCS, level(!(value & sci_select)), now);
    vcd.set(SCK, level(!(value & sci_clock)), now);
    vcd.set(SI, level(!(value & sci_data)), now);
    vcd.set(DCLK, level(!(value & sdi_clock)), now);
    vcd.set(SDATA, level(!(value & sdi_data)), now);
    vcd.set(BSYNC, level(!(value & sdi_marker)), now);
}

}  // namespace vpc::vs1001
