#include "vpc/vs1001/mp3_decoder.h"

#include <mpg123.h>

#include <stdexcept>

#include "vpc/vs1001/board_status.h"
#include "vpc/vs1001/input_fifo.h"

namespace vpc::vs1001 {
namespace {

// Small chunks keep the bytes in the FIFO, where DREQ sees them, until the
// decoder really wants them.
constexpr int feed_chunk = 256;

void configure(mpg123_handle* h) {
    mpg123_param(h, MPG123_FLAGS, MPG123_FORCE_STEREO | MPG123_QUIET, 0);
    mpg123_param(h, MPG123_RESYNC_LIMIT, -1, 0);
    mpg123_format_none(h);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i) mpg123_format(h, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
}

}  // namespace

Mp3Decoder::Mp3Decoder() {
    static const int init = mpg123_init();
    (void)init;
    int err = MPG123_OK;
    handle_ = mpg123_new(nullptr, &err);
    if (!handle_) throw std::runtime_error("vs1001: cannot create the MPEG decoder");
    configure(handle_);
    reset();
}

Mp3Decoder::~Mp3Decoder() { mpg123_delete(handle_); }

void Mp3Decoder::reset() {
    mpg123_close(handle_);
    mpg123_open_feed(handle_);
    rate_ = 0;
}

unsigned Mp3Decoder::stream_rate() {
    long rate = 0;
    int channels = 0, encoding = 0;
    return mpg123_getformat(handle_, &rate, &channels, &encoding) == MPG123_OK ? unsigned(rate) : 0;
}

void Mp3Decoder::last_format(StreamFormat* out) const {
    *out = StreamFormat{};
    mpg123_frameinfo info;
    if (mpg123_info(handle_, &info) != MPG123_OK || info.layer < 1 || info.rate <= 0) return;
    out->known = true;
    out->version = info.version == MPG123_1_0 ? 10 : info.version == MPG123_2_0 ? 20 : 25;
    out->layer = uint8_t(info.layer);
    out->channels = info.mode == MPG123_M_MONO ? 1 : 2;
    out->bitrate_kbps = info.bitrate > 0 ? unsigned(info.bitrate) : 0;
    out->rate = unsigned(info.rate);
}

Mp3Decoder::Frame Mp3Decoder::next(InputFifo& fifo) {
    Frame frame;
    // Each pass either feeds bytes, which are finite, or is one of a few
    // answers that carry no audio; the cap keeps a confused decoder from
    // spinning without input.
    for (int idle = 0; idle < 64;) {
        off_t number = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        int ret = mpg123_decode_frame(handle_, &number, &audio, &bytes);
        if (ret == MPG123_NEED_MORE) {
            if (fifo.empty()) return frame;
            int count = 0;
            const uint8_t* data = fifo.front(feed_chunk, &count);
            mpg123_feed(handle_, data, size_t(count));
            fifo.drop_front(count);
            idle = 0;
            continue;
        }
        ++idle;
        if (ret == MPG123_NEW_FORMAT) {
            rate_ = stream_rate();
            continue;
        }
        if (ret == MPG123_OK) {
            // After a reopen the library announces no format it already had.
            if (rate_ == 0) rate_ = stream_rate();
            if (bytes < 4 || rate_ == 0) continue;
            frame.samples = reinterpret_cast<const int16_t*>(audio);
            frame.count = bytes / 4;
            frame.rate = rate_;
            return frame;
        }
        // Anything else: what was fed is not worth keeping; hunt on afresh.
        reset();
    }
    reset();
    return frame;
}

}  // namespace vpc::vs1001
