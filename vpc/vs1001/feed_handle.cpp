/*
 * Wraps one libmpg123 handle that is fed bytes and asked for one frame at a time. decode() returns
 * the samples, while parse() only steps to the next frame and reports its length; parse() keeps
 * announced_ so that its answers come in the same sequence as decode()'s. reopen() starts a new
 * stream on the same handle.
 */
#include "vpc/vs1001/feed_handle.h"

#include <mpg123.h>

#include <stdexcept>

#include "vpc/vs1001/board_status.h"

namespace vpc::vs1001 {
namespace {

void configure(mpg123_handle* h) {
    mpg123_param(h, MPG123_FLAGS, MPG123_FORCE_STEREO | MPG123_QUIET, 0);
    mpg123_param(h, MPG123_RESYNC_LIMIT, -1, 0);
    // All formats are cleared first, so that only 16-bit stereo is left to choose at each rate.
    mpg123_format_none(h);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i) mpg123_format(h, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
}

}  // namespace

FeedHandle::FeedHandle() {
    // A static's initializer runs once, even when two threads create handles at the same time.
    static const int init = mpg123_init();
    (void)init;
    int err = MPG123_OK;
    handle_ = mpg123_new(nullptr, &err);
    if (!handle_) throw std::runtime_error("vs1001: cannot create the MPEG decoder");
    configure(handle_);
    reopen();
}

FeedHandle::~FeedHandle() { mpg123_delete(handle_); }

void FeedHandle::reopen() {
    mpg123_close(handle_);
    mpg123_open_feed(handle_);
    announced_ = false;
}

void FeedHandle::feed(const uint8_t* data, size_t count) { mpg123_feed(handle_, data, count); }

int FeedHandle::decode(const int16_t** samples, size_t* count) {
    off_t number = 0;
    unsigned char* audio = nullptr;
    size_t bytes = 0;
    // A stereo sample is two 16-bit values, 4 bytes: 4608 bytes give a count of 1152.
    int ret = mpg123_decode_frame(handle_, &number, &audio, &bytes);
    *samples = reinterpret_cast<const int16_t*>(audio);
    *count = ret == MPG123_OK ? bytes / 4 : 0;
    return ret;
}

// A new format takes two calls: the first steps the library and returns MPG123_NEW_FORMAT with a
// count of 0, the second returns MPG123_OK with the frame's length and leaves the library where it
// is.
int FeedHandle::parse(size_t* count) {
    *count = 0;
    int ret;
    if (announced_) {
        announced_ = false;
        ret = MPG123_OK;
    } else {
        ret = mpg123_framebyframe_next(handle_);
        announced_ = ret == MPG123_NEW_FORMAT;
    }
    if (ret == MPG123_OK) {
        int spf = mpg123_spf(handle_);
        *count = spf > 0 ? size_t(spf) : 0;
    }
    return ret;
}

unsigned FeedHandle::rate() {
    long rate = 0;
    int channels = 0, encoding = 0;
    return mpg123_getformat(handle_, &rate, &channels, &encoding) == MPG123_OK ? unsigned(rate) : 0;
}

void FeedHandle::format(StreamFormat* out) const {
    *out = StreamFormat{};
    mpg123_frameinfo info;
    // Without a usable header the format stays as cleared above.
    if (mpg123_info(handle_, &info) != MPG123_OK || info.layer < 1 || info.rate <= 0) return;
    out->known = true;
    out->version = info.version == MPG123_1_0 ? 10 : info.version == MPG123_2_0 ? 20 : 25;
    out->layer = uint8_t(info.layer);
    out->channels = info.mode == MPG123_M_MONO ? 1 : 2;
    out->bitrate_kbps = info.bitrate > 0 ? unsigned(info.bitrate) : 0;
    out->rate = unsigned(info.rate);
}

}  // namespace vpc::vs1001
