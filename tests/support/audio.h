// The board's audio kept in memory, and a few measurements of it.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "vpc/audio_sink.h"

namespace support {

// Keeps every frame the board hands out, and the rates they came at.
class CapturedAudio : public vpc::AudioSink {
public:
    std::vector<int16_t> samples;  // interleaved stereo
    std::vector<unsigned> rates;   // each distinct rate, in order of appearance

    void write(const int16_t* frames, size_t count, unsigned rate) override;
    // Read after the board's sync or finish, which wait for its writes.
    bool writable_from_any_thread() const override { return true; }
    size_t frames() const { return samples.size() / 2; }
    unsigned rate() const { return rates.empty() ? 0 : rates.back(); }  // the latest
    std::vector<int16_t> channel(int ch) const;
};

// One channel of interleaved stereo samples.
std::vector<int16_t> channel(const std::vector<int16_t>& interleaved, int ch);

// Upward zero crossings of `x` in [from, to).
size_t rising_crossings(const std::vector<int16_t>& x, size_t from, size_t to);
// The largest magnitude in [from, to).
int peak(const std::vector<int16_t>& x, size_t from, size_t to);

}  // namespace support
