// Where the frames' samples are made, chosen once when the board is made:
// beside the emulation on the decode worker's thread, inline on the
// machine's own, or nowhere when nobody hears the board. The frame decoder
// and the timeline tell it every step in order; a call is a decoding step or
// a request of the timeline's, never a wire bit or an SDI byte.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <memory>

namespace vpc {
class AudioSink;
}

namespace vpc::vs1001 {

class FeedHandle;

class Synthesis {
public:
    virtual ~Synthesis() = default;

    // The frame decoder's steps on its own handle: one step (its answer, and
    // the frame's stereo samples in *count), bytes fed to it, a step's answer
    // giving a frame of `frame` samples to the output FIFO (0: none), a reopen.
    virtual int step(FeedHandle& handle, size_t* count) = 0;
    virtual void fed(const uint8_t* data, size_t count) = 0;
    virtual void answered(int answer, size_t frame) = 0;
    virtual void reopened() = 0;

    // The timeline's requests, in the order it makes them.
    virtual void set_mode(uint16_t mode) = 0;
    virtual void set_volume(uint16_t vol) = 0;
    virtual void set_rate(unsigned rate) = 0;
    virtual void play(size_t count, unsigned heard) = 0;
    virtual void sine(int step, uint64_t phase, size_t count, unsigned heard) = 0;
    virtual void drop(size_t count) = 0;
    // What has played so far goes to the sink as one chunk.
    virtual void flush() = 0;
    // Waits until everything asked so far is done.
    virtual void settle() = 0;
};

// Nobody hears a board without a sink; a sink that must be written on the
// machine's thread, or `decode_inline` (tests compare the two), decodes inline;
// any other sink gets its samples from the worker, which spins a little
// before it sleeps where the machine runs `flat_out`.
std::unique_ptr<Synthesis> make_synthesis(AudioSink* sink, bool decode_inline, bool flat_out);

}  // namespace vpc::vs1001
