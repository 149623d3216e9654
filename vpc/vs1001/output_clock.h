// When decoded samples leave the output FIFO. The board's crystal is 14.318 MHz;
// the chip runs its DAC from what CLOCKF says the crystal is, so a wrong CLOCKF
// plays everything at the wrong speed and pitch.
#pragma once
#include <stdint.h>

#include "vpc/vs1001/registers.h"

namespace vpc::vs1001 {

constexpr uint32_t board_crystal_units = 7159;  // 14.318 MHz in 2 kHz units

// How much faster than true speed a clock word can make the board play. What
// the chip does with a word far below its crystal is not documented, and no
// part of it could make audio thousands of times faster than real time
// (CLOCKF = 1 would ask for 10^8 samples a virtual second). The model plays
// such a word at this speed: still plainly wrong to the ear, two octaves up,
// and the work stays bounded by the virtual time.
constexpr uint32_t max_speedup = 4;
constexpr uint32_t fastest_units = (board_crystal_units + max_speedup - 1) / max_speedup;

// CLOCKF's low fifteen bits, in 2 kHz units: what the chip assumes the crystal is,
// no lower than the fastest it plays at. 0 means the 24.576 MHz default. The
// doubler bit changes nothing here.
inline uint32_t assumed_clock_units(uint16_t clockf) {
    uint32_t units = clockf & clockf_units;
    if (!units) return 12288u;
    return units < fastest_units ? fastest_units : units;
}

// The rate the listener hears for a stream of `rate` Hz.
inline unsigned heard_rate(unsigned rate, uint32_t units) {
    return unsigned((uint64_t(rate) * board_crystal_units + units / 2) / units);
}

// Counts samples out at rate × crystal / assumed from an origin in µs.
class OutputClock {
public:
    void start(uint64_t origin_us, unsigned rate, uint32_t units) {
        origin_ = origin_us;
        rate_ = rate;
        units_ = units;
        played_ = 0;
    }

    unsigned rate() const { return rate_; }
    uint64_t played() const { return played_; }
    void advance(uint64_t count) { played_ += count; }

    // Samples whose time is over at `now` (counted from the origin).
    uint64_t due(uint64_t now_us) const {
        if (now_us <= origin_) return 0;
        unsigned __int128 n = (unsigned __int128)(now_us - origin_) * rate_ * board_crystal_units;
        return uint64_t(n / ((unsigned __int128)units_ * 1000000u));
    }

    // The first µs at which `count` samples are over.
    uint64_t time_of(uint64_t count) const {
        unsigned __int128 num = (unsigned __int128)count * units_ * 1000000u;
        unsigned __int128 den = (unsigned __int128)rate_ * board_crystal_units;
        return origin_ + uint64_t((num + den - 1) / den);
    }

private:
    uint64_t origin_ = 0;
    unsigned rate_ = 44100;
    uint32_t units_ = board_crystal_units;
    uint64_t played_ = 0;
};

}  // namespace vpc::vs1001
