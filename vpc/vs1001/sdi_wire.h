// One SDI byte as the link puts it on the data port: eighteen writes, MSB
// first a clock pair per bit (clock high, then low; the data line
// complemented, the SCI lines low), then the marker pair (marker and clock
// high, then the marker alone), both with the last bit's data line. The
// eighth falling clock, write 15, completes the byte. The machine sizes its
// held runs by it and the board takes a byte's writes in one step by it; the
// link spells the same writes its own way (SDIWrite in VS1001.h).
#pragma once
// The board's byte check is SSE2's, which every x86-64 has; the WAV writer
// assumes little-endian as well.
#if !defined(__x86_64__)
#error "the host is to be x86-64: the board checks a byte's writes with SSE2"
#endif
#include <stdint.h>
#include <string.h>
#include <emmintrin.h>

#include "vpc/vs1001/registers.h"

namespace vpc::vs1001::sdi_wire {

constexpr int writes = 18;
constexpr int byte_done = 15;  // the write, from 0, whose falling clock completes the byte

namespace detail {
struct ReversedBits {
    uint8_t of[256];
    constexpr ReversedBits() : of{} {
        for (int i = 0; i < 256; ++i)
            for (int bit = 0; bit < 8; ++bit)
                if (i & (1 << bit)) of[i] = uint8_t(of[i] | (0x80 >> bit));
    }
};
inline constexpr ReversedBits reversed;
}  // namespace detail

// 0 if `w` is one byte's eighteen writes, which then carry *byte; with no
// branch, for a loop over many that only wants to know whether all were.
[[gnu::always_inline]] inline unsigned byte_faults(const uint8_t* w, uint8_t* byte) {
    // The marker pair repeats the last bit's data line.
    unsigned last = w[15];
    uint16_t marker;
    memcpy(&marker, w + 16, 2);
    unsigned bad = marker ^ ((last | sdi_clock | sdi_marker) | (last | sdi_marker) << 8);
    // The eight (clocked, low) pairs in one vector, a pair to a 16-bit lane:
    // with the clock taken out, a pair is right when its lane is 0 or both of
    // its bytes are the data line alone.
    __m128i lanes = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w)), _mm_set1_epi16(sdi_clock));
    __m128i high = _mm_cmpeq_epi16(lanes, _mm_set1_epi16(sdi_data * 0x101));
    __m128i right = _mm_or_si128(high, _mm_cmpeq_epi16(lanes, _mm_setzero_si128()));
    bad |= unsigned(_mm_movemask_epi8(right)) ^ 0xFFFF;
    // A lane per bit sent, its data line high for a 0: narrowed to a byte a
    // lane, bit i of the mask is bit i sent, inverted.
    unsigned zeros = detail::reversed.of[unsigned(_mm_movemask_epi8(_mm_packs_epi16(high, high))) & 0xFF];
    *byte = uint8_t(~zeros);
    return bad;
}

// Whether `w` is one byte's eighteen writes; *byte is what they carry.
[[gnu::always_inline]] inline bool byte_of(const uint8_t* w, uint8_t* byte) { return byte_faults(w, byte) == 0; }

// The port's level after a byte's writes: the marker with the last bit's data line.
constexpr uint8_t last_level(uint8_t byte) { return uint8_t(sdi_marker | ((byte & 1) ? 0 : sdi_data)); }

}  // namespace vpc::vs1001::sdi_wire
