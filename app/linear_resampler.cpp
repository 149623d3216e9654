/*
 * Walks a 32.32 fixed-point position through the input, blending the two frames around it; the
 * last frame and leftover position carry over between calls.
 */
#include "app/linear_resampler.h"

namespace app {

void LinearResampler::start(unsigned in_rate, unsigned out_rate, const int16_t last[2]) {
    step_ = (uint64_t(in_rate) << 32) / out_rate;
    // One step on, as the last frame is already written.
    phase_ = step_;
    prev_[0] = last[0];
    prev_[1] = last[1];
}

void LinearResampler::process(const int16_t* frames, size_t count, std::vector<int16_t>* out) {
    if (count == 0) return;
    const uint64_t one = 1ull << 32;
    const uint64_t end = uint64_t(count) << 32;
    uint64_t p = phase_;
    // Position 0 is prev_, position i + 1 is frames[i].
    for (; p <= end; p += step_) {
        uint64_t index = p >> 32;
        int64_t fraction = int64_t(p & (one - 1));
        const int16_t* a = index == 0 ? prev_ : frames + 2 * (index - 1);
        // At p == end the fraction is 0, so no frame past the block is needed.
        const int16_t* b = index == count ? a : frames + 2 * index;
        for (int channel = 0; channel < 2; ++channel) {
            int64_t delta = int64_t(b[channel]) - a[channel];
            out->push_back(int16_t(a[channel] + ((delta * fraction) >> 32)));
        }
    }
    // From 22050 to 44100, one input frame gives outputs at 0.5 and 1.0 and leaves 0.5.
    phase_ = p - end;
    prev_[0] = frames[2 * (count - 1)];
    prev_[1] = frames[2 * (count - 1) + 1];
}

}  // namespace app
