/*
 * Queues decoded stereo samples in a ring, then runs them through the audio path into a chunk
 * buffer for the sink. Frames join at the tail, while playing and dropping take from the head; the
 * sine test makes its own samples and leaves the ring alone. Both sources share one emitting loop,
 * which hands over each full chunk. A partial chunk stays until the heard rate changes or flush()
 * is called.
 */
#include "vpc/vs1001/audio_out.h"

#include <string.h>

#include <algorithm>

#include "vpc/audio_sink.h"
#include "vpc/vs1001/sine_tone.h"

namespace vpc::vs1001 {

void AudioOut::frame(const int16_t* samples, size_t have, size_t count) {
    // What does not fit is lost: with 4000 queued, a frame of 576 keeps its first 96.
    count = std::min(count, queue_size - queue_count_);
    have = std::min(have, count);
    // In at most two pieces on each side of the ring's end, the samples, then
    // the zeros that stand for the ones the decoder did not give.
    size_t done = 0;
    while (done < count) {
        // The mask wraps only because queue_size is a power of two.
        size_t at = (queue_head_ + queue_count_ + done) & (queue_size - 1);
        size_t piece = std::min(count - done, queue_size - at);
        size_t copied = done < have ? std::min(piece, have - done) : 0;
        if (copied) memcpy(queue_ + 2 * at, samples + 2 * done, copied * 2 * sizeof(int16_t));
        memset(queue_ + 2 * (at + copied), 0, (piece - copied) * 2 * sizeof(int16_t));
        done += piece;
    }
    queue_count_ += count;
}

void AudioOut::drop(size_t count) {
    count = std::min(count, queue_count_);
    queue_head_ = (queue_head_ + count) & (queue_size - 1);
    queue_count_ -= count;
}

template <class Fill>
void AudioOut::emit(size_t count, unsigned heard, Fill fill) {
    if (!count) return;
    // A sink write carries one rate, so samples at the old one go first.
    if (sink_count_ && heard != sink_rate_) flush();
    sink_rate_ = heard;
    while (count) {
        size_t piece = std::min(count, sink_chunk - sink_count_);
        int16_t* to = sink_buffer_ + 2 * sink_count_;
        fill(to, piece);
        path_.process(to, piece);
        sink_count_ += piece;
        count -= piece;
        if (sink_count_ == sink_chunk) flush();
    }
}

void AudioOut::play(size_t count, unsigned heard) {
    count = std::min(count, queue_count_);
    emit(count, heard, [this](int16_t* to, size_t piece) {
        while (piece) {
            size_t run = std::min(piece, queue_size - queue_head_);
            memcpy(to, queue_ + 2 * queue_head_, run * 2 * sizeof(int16_t));
            queue_head_ = (queue_head_ + run) & (queue_size - 1);
            queue_count_ -= run;
            to += 2 * run;
            piece -= run;
        }
    });
}

void AudioOut::sine(int step, uint64_t phase, size_t count, unsigned heard) {
    emit(count, heard, [&](int16_t* to, size_t piece) {
        // `phase` counts samples and moves on per piece, so the wave stays continuous across
        // chunks.
        for (size_t i = 0; i < piece; ++i) to[2 * i] = to[2 * i + 1] = sine_sample(unsigned((phase + i) * unsigned(step)));
        phase += piece;
    });
}

void AudioOut::flush() {
    if (sink_ && sink_count_) sink_->write(sink_buffer_, sink_count_, sink_rate_);
    // Emptied even without a sink; a full buffer would leave emit() looping on pieces of 0.
    sink_count_ = 0;
}

}  // namespace vpc::vs1001
