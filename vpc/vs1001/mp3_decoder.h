// The chip's decoder as the timeline sees it. It pulls bytes from the input
// FIFO only when it needs more to finish a frame, hunts through whatever is
// not a frame (tags, zeros, garbage), and says how long each frame is and at
// what rate. Where the frames lie comes from libmpg123's own parser, which
// takes exactly the bytes decoding takes, so the timeline never waits for
// synthesis: the decode worker repeats every step with a decoder of its own
// and makes the samples beside the emulation. Inline (tests ask for it to
// compare, and a sink that must be written on the machine's own thread needs
// it), this decoder decodes the frames itself and hands the worker their samples.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "vpc/vs1001/feed_handle.h"

namespace vpc::vs1001 {

class DecodeWorker;
class InputFifo;
struct StreamFormat;

// Decoding inline was asked for (KUVO_DECODE_INLINE set and not 0): tests
// compare it with decoding beside the emulation.
bool inline_decoding_asked();

class Mp3Decoder {
public:
    // `worker` gets the samples (null: nobody hears them).
    Mp3Decoder(DecodeWorker* worker, bool inline_decoding);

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
    // The worker repeats what this decoder did.
    void repeat(int answer, size_t frame);

    FeedHandle handle_;
    DecodeWorker* worker_;
    bool inline_;
    unsigned rate_ = 0;
};

}  // namespace vpc::vs1001
