// Where the decoder board's audio goes: the audio device, a WAV file, or a test.
#pragma once
#include <stddef.h>
#include <stdint.h>

namespace vpc {

class AudioSink {
public:
    virtual ~AudioSink() = default;
    // Interleaved 16-bit stereo frames at `rate` Hz (the rate may change between calls).
    virtual void write(const int16_t* frames, size_t count, unsigned rate) = 0;
    // The run is over; flush what is buffered.
    virtual void finish() {}
    // True when write() may come from a thread other than the machine's (one
    // thread at a time, in order, every call done before finish()): then the
    // board makes and writes its samples beside the emulation. A sink that is
    // also looked at or steered from elsewhere keeps the default.
    virtual bool writable_from_any_thread() const { return false; }
};

}  // namespace vpc
