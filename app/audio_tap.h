// Between the board and wherever its audio goes: passes every frame on, and
// on demand records a copy as a WAV file and measures the output level.
#pragma once
#include <stdio.h>
#include <memory>
#include <string>
#include "vpc/audio_sink.h"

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

    // Records from now into `path` (created already), until stop_recording.
    bool start_recording(const std::string& path, std::string* error);
    // False with the reason when what was recorded could not all be written.
    bool stop_recording(std::string* error);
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
    bool metering_ = false;
    int peak_[2] = {0, 0};
};

}  // namespace app
