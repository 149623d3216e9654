// The board's audio as a WAV file: 16-bit stereo PCM at the first rate
// written; later rates are resampled to it (libsoxr).
#pragma once
#include <stdio.h>
#include <memory>
#include <vector>
#include "app/soxr_resampler.h"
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
    // Only the board writes it.
    bool writable_from_any_thread() const override { return true; }

private:
    void put(const int16_t* frames, size_t count);
    void end_resampling();
    void write_header();

    FILE* file_;
    unsigned rate_ = 0;     // the header's; 0 until the first write
    unsigned in_rate_ = 0;  // of the last write
    uint64_t frames_ = 0;
    std::unique_ptr<SoxrResampler> resampler_;  // in_rate_ to rate_, while they differ
    std::vector<int16_t> scratch_;
    bool finished_ = false;
};

}  // namespace app
