// The chip's decoder: libmpg123 in feed mode, 16-bit stereo out. It pulls
// bytes from the input FIFO only when it needs more to finish a frame, and
// hunts through whatever is not a frame (tags, zeros, garbage).
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "vpc/vs1001/feed_handle.h"

namespace vpc::vs1001 {

class InputFifo;
struct StreamFormat;

class Mp3Decoder {
public:
    // Forget everything fed so far.
    void reset();

    struct Frame {
        const int16_t* samples = nullptr;  // interleaved stereo
        size_t count = 0;                  // stereo samples; 0: it needs more bytes than the FIFO has
        unsigned rate = 0;
    };
    Frame next(InputFifo& fifo);

    // The header of the frame decoded last, as the library read it.
    void last_format(StreamFormat* out) const;

private:
    FeedHandle handle_;
    unsigned rate_ = 0;
};

}  // namespace vpc::vs1001
