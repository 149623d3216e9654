// One libmpg123 handle in feed mode, set up as the chip decodes: every rate,
// 16-bit stereo out, hunting through junk without limit.
#pragma once
#include <stddef.h>
#include <stdint.h>

struct mpg123_handle_struct;

namespace vpc::vs1001 {

struct StreamFormat;

class FeedHandle {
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
    unsigned rate();  // 0 while the library knows no format
    // The header of the frame found last, as the library read it.
    void format(StreamFormat* out) const;

private:
    mpg123_handle_struct* handle_ = nullptr;
};

}  // namespace vpc::vs1001
