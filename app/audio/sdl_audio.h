// The board's audio on the host's audio device, about 100 ms behind.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "app/run/front_end.h"

struct _SDL_AudioStream;

namespace app {

class SdlAudioSink final : public AudioDevice {
public:
    // Null (with the reason) when there is no usable audio device.
    static std::unique_ptr<SdlAudioSink> open(std::string* error);
    ~SdlAudioSink() override;

    void write(const int16_t* frames, size_t count, unsigned rate) override;
    void hold(bool on) override;
    // Closed until sound comes again: an open device wakes its thread every
    // period, even when stopped.
    void rest() override;
    // Lets what is queued play out, then closes the device.
    void finish() override;
    unsigned dropouts() const override { return dropouts_; }

private:
    SdlAudioSink(unsigned device, unsigned device_rate);
    static unsigned open_device(unsigned* rate);
    void drain_stream();
    void close();

    unsigned device_;
    unsigned device_rate_;
    unsigned stream_rate_ = 0;
    _SDL_AudioStream* stream_ = nullptr;
    bool playing_ = false;
    bool resting_ = false;  // closed by rest(), opened again by the next write
    std::vector<uint8_t> buffer_;
    unsigned dropouts_ = 0;
};

}  // namespace app
