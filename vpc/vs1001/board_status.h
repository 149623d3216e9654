// What an instrument beside the board can see of it at one moment: plain data,
// copied out on request, so watching costs the board nothing in between.
#pragma once
#include <stdint.h>

namespace vpc::vs1001 {

// The frame header the decoder last went by; `known` is false while it hunts.
struct StreamFormat {
    bool known = false;
    uint8_t version = 0;  // 10 MPEG 1, 20 MPEG 2, 25 MPEG 2.5
    uint8_t layer = 0;    // 1 to 3
    uint8_t channels = 0;
    unsigned bitrate_kbps = 0;  // of the last frame
    unsigned rate = 0;          // Hz
};

// An SCI transfer as the chip took it, and how many times in a row the same
// one came (a player polling DECODE_TIME would fill any history alone).
struct SciTransfer {
    uint64_t at_us = 0;  // the last of them
    bool write = false;
    uint8_t address = 0;
    uint16_t value = 0;  // written, or sent back
    uint32_t repeats = 1;
};

struct BoardStatus {
    static constexpr int history = 8;

    bool in_reset = false;
    bool dreq = false;
    int fifo_level = 0;  // bytes waiting for the decoder
    int fifo_capacity = 0;
    bool sine = false;     // the sine test runs
    bool playing = false;  // samples are going out
    StreamFormat format;
    uint16_t mode = 0, clockf = 0, vol = 0, decode_time = 0;
    uint64_t overflow_bytes = 0;  // lost to a full FIFO
    uint32_t underruns = 0;       // times the output ran dry in mid-stream
    uint64_t sci_count = 0;       // SCI transfers since power-on
    int sci_kept = 0;             // entries in `sci`
    // The last different transfers, oldest first.
    SciTransfer sci[history];
};

}  // namespace vpc::vs1001
