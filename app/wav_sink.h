// The board's audio as a WAV file: 16-bit stereo PCM at the first rate
// written; later rates are resampled to it.
#pragma once
#include <stdio.h>
#include <vector>
#include "app/linear_resampler.h"
#include "vpc/audio_sink.h"

namespace app {

class WavSink : public vpc::AudioSink {
public:
    static constexpr unsigned default_rate = 44100;  // header rate of a file with no audio

    // `file` stays the caller's; it must be seekable for the sizes to be patched.
    explicit WavSink(FILE* file);
    void write(const int16_t* frames, size_t count, unsigned rate) override;
    // Writes the final header; idempotent.
    void finish() override;

private:
    void put(const int16_t* frames, size_t count);
    void write_header();

    FILE* file_;
    unsigned rate_ = 0;     // the header's; 0 until the first write
    unsigned in_rate_ = 0;  // of the last write
    uint64_t frames_ = 0;
    int16_t last_[2] = {0, 0};
    LinearResampler resampler_;
    std::vector<int16_t> scratch_;
    bool finished_ = false;
};

}  // namespace app
