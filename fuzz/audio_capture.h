// Keeps the board's audio for comparison, and checks each block is sane.
#pragma once
#include <vector>
#include "fuzz/check.h"
#include "vpc/audio_sink.h"

namespace fuzz {

class AudioCapture : public vpc::AudioSink {
public:
    explicit AudioCapture(bool keep) : keep_(keep) {}
    void write(const int16_t* frames, size_t count, unsigned rate) override {
        FUZZ_CHECK(rate != 0 && count != 0, "audio block of %zu frames at %u Hz", count, rate);
        frames_ += count;
        if (!keep_) return;
        samples.insert(samples.end(), frames, frames + 2 * count);
        // Block sizes are the board's business; the rate of each frame is not.
        if (runs.empty() || runs.back().rate != rate) runs.push_back({rate, 0});
        runs.back().frames += count;
    }
    size_t frames() const { return frames_; }

    struct Run {
        unsigned rate;
        size_t frames;
        bool operator==(const Run&) const = default;
    };
    std::vector<int16_t> samples;  // interleaved stereo, when kept
    std::vector<Run> runs;         // frames at one rate in a row, when kept

private:
    bool keep_;
    size_t frames_ = 0;
};

}  // namespace fuzz
