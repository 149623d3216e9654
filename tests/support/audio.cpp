/*
 * Collects the board's sound in memory and measures it by channel, crossings and peak.
 */
#include "support/audio.h"

#include <stdlib.h>

#include <algorithm>

namespace support {

void CapturedAudio::write(const int16_t* frames, size_t count, unsigned rate) {
    // Compared with the latest rate only, so 44100, 22050, 44100 leaves three entries.
    if (rates.empty() || rates.back() != rate) rates.push_back(rate);
    // count is in stereo frames, hence two samples for each.
    samples.insert(samples.end(), frames, frames + 2 * count);
}

std::vector<int16_t> CapturedAudio::channel(int ch) const { return support::channel(samples, ch); }

std::vector<int16_t> channel(const std::vector<int16_t>& interleaved, int ch) {
    std::vector<int16_t> x;
    x.reserve(interleaved.size() / 2);
    for (size_t i = size_t(ch); i < interleaved.size(); i += 2) x.push_back(interleaved[i]);
    return x;
}

size_t rising_crossings(const std::vector<int16_t>& x, size_t from, size_t to) {
    size_t n = 0;
    // Zero counts as below: -3, 0, 5 is one crossing, at the 5.
    for (size_t i = from + 1; i < to && i < x.size(); ++i) n += x[i - 1] <= 0 && x[i] > 0;
    return n;
}

int peak(const std::vector<int16_t>& x, size_t from, size_t to) {
    int p = 0;
    for (size_t i = from; i < to && i < x.size(); ++i) p = std::max(p, abs(int(x[i])));
    return p;
}

}  // namespace support
