// One libmpg123 handle in feed mode, set up as the chip decodes: every rate,
// 16-bit stereo out, hunting through junk without limit. It either decodes a
// frame or, at a fraction of the cost, only finds and parses it: both give the
// same answers for the same bytes, so one handle can tell how the stream is cut
// into frames while another, fed the same, makes the samples.
#pragma once
#include <stddef.h>
#include <stdint.h>

struct mpg123_handle_struct;

namespace vpc::vs1001 {

struct StreamFormat;

// On cache lines of its own: a decoding thread's handle is written frame by
// frame, and is allocated among the emulation's objects.
class alignas(64) FeedHandle {
public:
    FeedHandle();
    ~FeedHandle();
    FeedHandle(const FeedHandle&) = delete;
    FeedHandle& operator=(const FeedHandle&) = delete;

    // Forget everything fed so far.
    void reopen();
    void feed(const uint8_t* data, size_t count);
    // One decoding call: MPG123_OK with a frame of `count` stereo samples, or
    // one of the library's other answers (it needs more bytes, a new format).
    int decode(const int16_t** samples, size_t* count);
    // The answer decode() would give, without computing the samples.
    int parse(size_t* count);
    unsigned rate();  // 0 while the library knows no format
    // The header of the frame found last, as the library read it.
    void format(StreamFormat* out) const;

private:
    mpg123_handle_struct* handle_ = nullptr;
    // The frame just parsed came with a new format: decode() would announce
    // it first and give the frame on the next call.
    bool announced_ = false;
};

}  // namespace vpc::vs1001
