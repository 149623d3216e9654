// The chip's decoder as the timeline sees it. It pulls bytes from the input
// FIFO only when it needs more to finish a frame, hunts through whatever is
// not a frame (tags, zeros, garbage), and says how long each frame is and at
// what rate. Where the frames lie comes from libmpg123's own parser, which
// takes exactly the bytes decoding takes, so the timeline never waits for
// synthesis: the decode worker repeats every step with a decoder of its own
// and makes the samples beside the emulation. Inline (tests ask for it to
// compare, and a sink that must be written on the machine's own thread needs
// it), this decoder's handle decodes the frames itself (synthesis.h).
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "vpc/vs1001/feed_handle.h"

namespace vpc::vs1001 {

class InputFifo;
class Synthesis;
struct StreamFormat;

class Mp3Decoder {
public:
    // `synthesis` is told every step, and makes the samples.
    explicit Mp3Decoder(Synthesis* synthesis) : synthesis_(synthesis) {}

    // Forget everything fed so far.
    void reset();

    struct Frame {
        size_t count = 0;  // stereo samples; 0: it needs more bytes than the FIFO has
        unsigned rate = 0;
    };
    Frame next(InputFifo& fifo);

    // The header of the frame decoded last, as the library read it.
    void last_format(StreamFormat* out) const;

private:
    FeedHandle handle_;
    Synthesis* synthesis_;
    unsigned rate_ = 0;
};

}  // namespace vpc::vs1001
