#include "vpc/vs1001/mp3_decoder.h"

#include <mpg123.h>

#include "vpc/vs1001/input_fifo.h"
#include "vpc/vs1001/synthesis.h"

namespace vpc::vs1001 {
namespace {

// Small chunks keep the bytes in the FIFO, where DREQ sees them, until the
// decoder really wants them.
constexpr int feed_chunk = 256;

}  // namespace

void Mp3Decoder::reset() {
    handle_.reopen();
    rate_ = 0;
    synthesis_->reopened();
}

void Mp3Decoder::last_format(StreamFormat* out) const { handle_.format(out); }

Mp3Decoder::Frame Mp3Decoder::next(InputFifo& fifo) {
    Frame frame;
    // Each pass either feeds bytes, which are finite, or is one of a few
    // answers that carry no audio; the cap keeps a confused decoder from
    // spinning without input.
    for (int idle = 0; idle < 64;) {
        size_t count = 0;
        int ret = synthesis_->step(handle_, &count);
        if (ret == MPG123_NEED_MORE) {
            synthesis_->answered(ret, 0);
            if (fifo.empty()) return frame;
            int n = 0;
            const uint8_t* data = fifo.front(feed_chunk, &n);
            handle_.feed(data, size_t(n));
            synthesis_->fed(data, size_t(n));
            fifo.drop_front(n);
            idle = 0;
            continue;
        }
        ++idle;
        if (ret == MPG123_NEW_FORMAT) {
            synthesis_->answered(ret, 0);
            rate_ = handle_.rate();
            continue;
        }
        if (ret == MPG123_OK) {
            // After a reopen the library announces no format it already had.
            if (rate_ == 0) rate_ = handle_.rate();
            if (count == 0 || rate_ == 0) {
                synthesis_->answered(ret, 0);
                continue;
            }
            synthesis_->answered(ret, count);
            frame.count = count;
            frame.rate = rate_;
            return frame;
        }
        // Anything else: what was fed is not worth keeping; hunt on afresh.
        synthesis_->answered(ret, 0);
        reset();
    }
    reset();
    return frame;
}

}  // namespace vpc::vs1001
