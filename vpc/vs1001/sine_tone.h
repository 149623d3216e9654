// The chip's sine test: start `53 EF 6E n 0 0 0 0`, exit `45 78 69 74 0 0 0 0`.
#pragma once
#include <stdint.h>

namespace vpc::vs1001 {

constexpr uint64_t sine_start_mask = 0xFFFFFF00FFFFFFFFull;
constexpr uint64_t sine_start_pattern = 0x53EF6E0000000000ull;
constexpr uint64_t sine_exit_pattern = 0x4578697400000000ull;

struct SineSetting {
    int n = 0;          // the byte that chose it, 48..119
    unsigned rate = 0;  // sample rate
    int step = 1;       // table steps per sample: the tone is rate * step / 32
    unsigned tone() const { return rate * unsigned(step) / 32; }
};

// The last eight SDI bytes (oldest in the top byte) as a start sequence, or
// rate 0 when they are not one.
inline SineSetting sine_start(uint64_t last8) {
    static const unsigned rates[9] = {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000};
    SineSetting s;
    if ((last8 & sine_start_mask) != sine_start_pattern) return s;
    int n = int((last8 >> 32) & 0xFF);
    if (n < 48 || n > 119) return s;
    int k = n - 48;
    s.n = n;
    s.rate = rates[k % 9];
    s.step = k / 9 + 1;
    return s;
}

// One period of 32 samples at about -6 dBFS.
inline int16_t sine_sample(unsigned phase) {
    static const int16_t table[32] = {
        0,      3196,   6270,   9102,   11585,  13623,  15137,  16069,
        16384,  16069,  15137,  13623,  11585,  9102,   6270,   3196,
        0,      -3196,  -6270,  -9102,  -11585, -13623, -15137, -16069,
        -16384, -16069, -15137, -13623, -11585, -9102,  -6270,  -3196};
    return table[phase & 31];
}

}  // namespace vpc::vs1001
