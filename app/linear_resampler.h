// Stereo 16-bit linear interpolation from one rate to another, continuous
// across calls and across rate changes.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <vector>

namespace app {

class LinearResampler {
public:
    // `last` is the frame written just before (it anchors the interpolation).
    void start(unsigned in_rate, unsigned out_rate, const int16_t last[2]);
    // Appends the output frames for `count` input frames to `out`.
    void process(const int16_t* frames, size_t count, std::vector<int16_t>* out);

private:
    uint64_t step_ = 1ull << 32;   // input frames per output frame, 32.32
    uint64_t phase_ = 1ull << 32;  // next output's position after `prev_`, 32.32
    int16_t prev_[2] = {0, 0};
};

}  // namespace app
