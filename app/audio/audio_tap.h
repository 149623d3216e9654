// Between the board and wherever its audio goes: passes every frame on, and
// on demand records a copy as a WAV file and measures the output level.
// A recording follows virtual time from its start to its stop, as a sound
// card's recording would: while the board is silent it is written as zero
// samples at the recording's rate (the first rate the board played at in it,
// 44.1 kHz if none).
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <memory>
#include <string>
#include "vpc/audio_sink.h"

namespace vpc {
class Clock;
}

namespace app {

class WavSink;

class AudioTap : public vpc::AudioSink {
public:
    explicit AudioTap(vpc::AudioSink* next);  // next may be null
    ~AudioTap() override;
    AudioTap(const AudioTap&) = delete;
    AudioTap& operator=(const AudioTap&) = delete;

    void write(const int16_t* frames, size_t count, unsigned rate) override;
    void finish() override;

    // The machine's clock, for where the board's sound goes in a recording:
    // the samples of a write have just played. Without one they follow what came before.
    void set_clock(const vpc::Clock* clock) { clock_ = clock; }

    // Records from virtual time `now_us` into `path` (created already), until stop_recording.
    bool start_recording(const std::string& path, uint64_t now_us, std::string* error);
    // Virtual time has reached `now_us`: what the board did not fill of it
    // (allowing for the board's own lag) is silence.
    void advance(uint64_t now_us);
    // Silence up to `now_us`, then the file is complete. False with the
    // reason when what was recorded could not all be written.
    bool stop_recording(uint64_t now_us, std::string* error);
    bool recording() const { return file_ != nullptr; }
    const std::string& recording_path() const { return path_; }

    // Peaks are measured only while metering is on.
    void set_metering(bool on) { metering_ = on; }
    // The largest magnitude per channel since the last call, 0 to 32768.
    void take_peaks(int peaks[2]);

private:
    vpc::AudioSink* next_;
    FILE* file_ = nullptr;
    std::unique_ptr<WavSink> wav_;
    std::string path_;
    // Silence from where the recording has got to up to `end_us`.
    void silence_to(double end_us);
    void write_silence(double us);
    void take_rate(unsigned rate);  // the recording's, and the silence kept till then written

    const vpc::Clock* clock_ = nullptr;
    double recorded_to_us_ = 0;  // the virtual time the recording covers up to
    double pending_us_ = 0;      // silence in that, not yet written for want of a rate
    unsigned rate_ = 0;          // the recording's; 0 before the board's first samples in it
    bool metering_ = false;
    int peak_[2] = {0, 0};
};

}  // namespace app
