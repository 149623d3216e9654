// The board's sound from the output FIFO on: decoded samples wait here in the
// order they were decoded until the timeline plays them, then go through the
// audio path to the sink in chunks. The timeline says only how many samples
// play and when a chunk ends, so this side may run on another thread.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "vpc/vs1001/audio_path.h"

namespace vpc {
class AudioSink;
}

namespace vpc::vs1001 {

class AudioOut {
public:
    explicit AudioOut(AudioSink* sink) : sink_(sink) {}

    void set_mode(uint16_t mode) { path_.set_mode(mode); }
    void set_volume(uint16_t vol) { path_.set_volume(vol); }
    void set_rate(unsigned rate) { path_.set_rate(rate); }

    // A decoded frame, interleaved stereo; `count` of them, zeros past `have`.
    void frame(const int16_t* samples, size_t have, size_t count);
    // The oldest decoded samples, unheard (a reset empties the output FIFO).
    void drop(size_t count);
    // The oldest decoded samples play, heard at `heard` Hz.
    void play(size_t count, unsigned heard);
    // The sine test's samples `phase` to `phase + count`.
    void sine(int step, uint64_t phase, size_t count, unsigned heard);
    // Hand what has played to the sink.
    void flush();

private:
    // The output FIFO's 512 samples and a frame come in above its mark, or
    // a frame at a new rate waiting behind them: never more than this.
    static constexpr size_t queue_size = 4096;
    static constexpr size_t sink_chunk = 1024;

    template <class Fill>
    void emit(size_t count, unsigned heard, Fill fill);

    AudioSink* sink_;
    AudioPath path_;

    int16_t queue_[queue_size * 2];
    size_t queue_head_ = 0;
    size_t queue_count_ = 0;

    int16_t sink_buffer_[sink_chunk * 2];
    size_t sink_count_ = 0;
    unsigned sink_rate_ = 0;
};

}  // namespace vpc::vs1001
