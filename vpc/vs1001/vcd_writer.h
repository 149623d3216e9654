// The chip-side lines as a VCD waveform, 1 µs timescale, values on change only.
#pragma once
#include <stdint.h>
#include <stdio.h>

namespace vpc::vs1001 {

enum VcdLine { XRESET, XCS, SCK, SI, SO, DCLK, SDATA, BSYNC, DREQ, vcd_line_count };

class VcdWriter {
public:
    // `initial` holds '0', '1' or 'z' for each line at time 0.
    VcdWriter(FILE* file, const char (&initial)[vcd_line_count]);

    void set(VcdLine line, char value, uint64_t t) {
        if (levels_[line] == value) return;
        change(line, value, t);
    }

    // The run's last moment, so a viewer shows the levels up to it.
    void finish(uint64_t t);

private:
    void change(VcdLine line, char value, uint64_t t);

    FILE* file_;
    char levels_[vcd_line_count];
    uint64_t last_t_ = 0;
};

}  // namespace vpc::vs1001
